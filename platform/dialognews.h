// What the window system tells of the dialogs, put right before the toolkit
// hears it.
#pragma once

// The window system tells of a dialog's activation only after the fact: a
// dialog closed at once after it was mapped (Enter or Alt+F4 typed as it
// appears) can be told active again after the program has hidden it. Taken
// as an activation, that would make the hidden dialog the active window, and
// the toolkit, finding the dialog's focused control hidden with it, would
// pass the focus on to the next control: the next showing would open with
// the focus where the user never put it. A hidden window is activated by
// nothing, so such news is dropped.
//
// Likewise a key typed into the dialog the moment it appears, before the
// window system has told of its activation, is told for the window that had
// the focus, the one the dialog blocks, and would be dropped: it goes to the
// dialog, as the person meant (where no window manager hands out the focus,
// the program gives it to the dialog only once it has heard the dialog is
// mapped).
//
// From now on such news is put right as it comes.
void hearTheWindowSystemForDialogs();
