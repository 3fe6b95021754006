// Start-up and shut-down of the program's three windows.
#pragma once

class QApplication;

// Creates the main window, then the help and the info dialog, hidden.
void createWindows();
// Shows the main window in the middle of the screen and gives it the focus.
void showMainWindow();
void destroyWindows();

// Opens the connection to the display; with none to be had, says so in one
// line on stderr and ends the process with status 1.
QApplication* openDisplay(int& argc, char** argv);
