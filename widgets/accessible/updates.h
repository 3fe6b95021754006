// Which changes reach the toolkit's bridge, and through it a screen reader:
// only those of objects in the tree. The toolkit tells of every widget it
// shows or hides, the 192 ball pictures among them, though a screen reader
// never finds them; and the edits' selection as the focus arrives or leaves,
// which the focus itself tells, so a screen reader would speak it twice.
#pragma once

void passOnOnlyUpdatesOfTheTree();
