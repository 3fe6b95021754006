// What the toolkit's bridge (Qt 6.4) answers amiss on the accessibility bus,
// answered before it sees the question:
// - questions about an index outside a table, and about an action that is
//   none, as the interfaces define them for an index that is none: no
//   extents, no row or column, no name, nothing done. The bridge answers an
//   action that is none with an error, and the extents of any index with
//   success, from whatever cell the table gives for it. (A cell outside the
//   table it answers itself with no object, a null reference.);
// - whether an object contains a point of the screen where another listed
//   after it lies over it, as the cells lie over their column: it does not,
//   as the hit test finds the other there. The bridge answers from the
//   object's area alone, and a screen reader's mouse review then takes the
//   column for what is under the pointer, and never reaches the cell.
#pragma once

// From now on these questions are answered before the bridge sees them,
// whenever it connects.
void answerBeforeTheBridge();
