// The desktop's settings as the program started with them. A settings
// manager (XSETTINGS) may change the text scale, Xft/DPI, while the program
// runs, as a desktop's large text does; the toolkit would then draw every
// window at the new scale inside the window it has, whose size is fixed: the
// board cut off, and clicks landing beside their pictures. So the windows
// keep the scale they started with until the next start, which takes the
// new one. Nothing happens on other platforms than X11.
#pragma once

// From now on changes of the settings are not passed on to the toolkit.
void keepTheStartSettings();
