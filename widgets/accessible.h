// What a screen reader finds in the game's windows: the roles, names, states
// and actions of their controls, as the toolkit's accessibility bridge (AT-SPI
// on Linux) hands them on. The toolkit's own interfaces would show every
// picture as an unnamed filler; ours (accessible/, a file for each family of
// controls, as the toolkit keeps its own) show a window as a frame or a dialog
// holding only the controls it names, in reading order, and pictures as push
// buttons or images. None of it costs anything while nothing listens.
//
// Two verbs for what reaches a screen reader: it reads names and texts when
// it asks for them, and it is told of changes as they happen.
#pragma once

#include <QAccessible>

class QObject;

// Installs the interfaces in the toolkit, has only the changes of objects in
// the tree reach a screen reader, and one that connects late told of the
// active window and the focus.
void installAccessibleInterfaces();

// Tells a screen reader, if one listens, that an object's name, description
// or place changed, or that it (or its part `child`) took the focus. A change
// is told even if the text reads as before: a second click on a full column
// is news too.
void tell(QObject* object, QAccessible::Event change, int child = -1);

// Tells a screen reader, if one listens, that these of an object's states
// changed. (The toolkit's bridge tells only whether it is checked, active,
// enabled or focused.)
void tellState(QObject* object, QAccessible::State changed);
