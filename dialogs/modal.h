// Showing a dialog modally: the program's other windows take no input until
// the dialog is hidden again, by its OK button, its close box or Alt+F4.
#pragma once

class QWidget;

void showModally(QWidget* dialog);
