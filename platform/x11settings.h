// The settings an X desktop publishes for all its programs through its
// settings manager (the XSETTINGS protocol of freedesktop.org), which GTK
// programs take theirs from. Nothing here does anything on other platforms.
#pragma once

#include <optional>
#include <string_view>

// The double-click time in milliseconds that the desktop's settings manager
// publishes ("Net/DoubleClickTime"); none without a manager, or without that
// setting.
std::optional<int> desktopDoubleClickTime();

// The integer setting `name` in the settings as a manager publishes them;
// none when it is not there, not an integer, or the settings are malformed.
std::optional<int> xSettingsInteger(std::string_view settings, std::string_view name);

// From now on changes of the settings are not passed on to the toolkit. A
// settings manager may change the text scale, Xft/DPI, while the program
// runs, as a desktop's large text does; the toolkit would then draw every
// window at the new scale inside the window it has, whose size is fixed: the
// board cut off, and clicks landing beside their pictures. So the windows
// keep the scale they started with until the next start, which takes the
// new one.
void keepTheStartSettings();
