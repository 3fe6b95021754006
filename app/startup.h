// Start-up and shut-down of the program's three windows.
#pragma once

#include <optional>

class QApplication;

// What the program sets up once for all its windows: the interfaces a
// screen reader finds (made only when one asks), the closing of windows that
// another client destroys, the refusal of other clients' requests for what is
// no atom, the desktop's settings kept as they were at the start, and, with
// the first dialog, the toolkit's own
// texts in German.
void setUpForAllWindows();

// Creates the main window, then the help and the info dialog, hidden.
void createWindows();
// Shows the main window in the middle of the screen and gives it the focus.
void showMainWindow();
void destroyWindows();

// The program takes no arguments: only --help and --version are answered,
// each with one line on stdout; returns the exit status if one was (1 when
// the line could not be written). Every other argument is ignored.
std::optional<int> answerCommandLine(int argc, char** argv);

// Opens the connection to the display, handing the toolkit only the program's
// name, so that no argument changes what the program shows; with no display
// to be had, says so in one line on stderr and ends the process with status 1.
QApplication* openDisplay(char* programName);
