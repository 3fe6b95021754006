// Windows of the program that another client destroys on the X server (as
// `xdotool windowclose` does). The toolkit is not told: such a window would
// stay shown as far as the program knows, a modal showing of it would never
// end, and a lost main window would leave a process with no window.
#pragma once

// From now on, a form whose window is destroyed from outside is closed as if
// by its close box: a dialog ends its modal showing and opens anew next time,
// with its page and place; the main window ends the program with status 0.
// Nothing happens on other platforms than X11.
void closeFormsDestroyedFromOutside();
