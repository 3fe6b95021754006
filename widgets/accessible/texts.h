// The read-only edits and text boxes: they can be read, selected and copied
// through the bridge, and offer no way to change them. (The toolkit's own
// interfaces for its edit boxes insert and delete text on request even in a
// read-only box.)
#pragma once

class QAccessibleInterface;
class ReadOnlyBox;
class ReadOnlyEdit;

QAccessibleInterface* makeInterface(ReadOnlyEdit* edit);
QAccessibleInterface* makeInterface(ReadOnlyBox* box);
