// Questions about a table's rows, columns and cells outside it, answered as
// the accessibility interfaces define them for an index that is none: no
// object (a null reference), no extents, no row or column. The toolkit's
// bridge (Qt 6.4) answers a cell outside the table with an error naming the
// table, and the extents of any index with success, from whatever cell the
// table gives for it.
#pragma once

// From now on these questions are answered before the bridge sees them,
// whenever it connects.
void answerQuestionsOutsideTables();
