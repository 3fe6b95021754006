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
