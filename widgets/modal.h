// Showing a dialog modally: the program's other windows take no input until
// the dialog is hidden again, by its OK button, its close box or Alt+F4.
//
// The dialogs are plain windows, not QDialog: a QDialog closes on Escape and
// lets Enter click its default button wherever the focus is, while here
// Escape does nothing and Enter clicks only the focused button.
#pragma once

#include <functional>

class QWidget;

// Has `prepare` run once, as the first dialog is about to show: what only the
// dialogs need is made then, not at start.
void beforeFirstModalShowing(std::function<void()> prepare);

// Places the dialog (centred on its owner's monitor the first time, where it
// was left later), shows it and returns when it is hidden, with the opener
// active again.
void showModally(QWidget* dialog);
