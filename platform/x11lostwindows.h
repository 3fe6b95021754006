// Windows of the program that another client destroys on the X server (as
// `xdotool windowclose` does). The toolkit is not told: such a window would
// stay shown as far as the program knows, a modal showing of it would never
// end, and a lost main window would leave a process with no window.
#pragma once

#include <functional>

class QWidget;

// From now on, `lost` runs for each of the program's windows that is destroyed
// from outside, from the event loop once the news has been handled; the
// toolkit's requests to the lost window meanwhile go unanswered without a
// word. Nothing happens on other platforms than X11.
void whenDestroyedFromOutside(std::function<void(QWidget* window)> lost);
