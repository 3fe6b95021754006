// The main window's layout in logical pixels, as the tests expect it. Written
// out here, apart from the program, since it is what the program is checked
// against.
#pragma once

#include <QPoint>
#include <QRect>

namespace layout {

// The left edge of a column's balls and click area, 1 to 8.
constexpr int columnLeft(int column) {
    return 16 + 56 * (column - 1);
}
// A column's click area, from the top of the rods to the bottom of the window.
constexpr QRect columnArea(int column) {
    return {columnLeft(column), 48, 49, 297};
}
// A point in the middle of a column's click area, level with row 3.
constexpr QPoint inColumn(int column) {
    return {columnLeft(column) + 24, 224};
}
// A cell's ball pictures, row 1 at the bottom.
constexpr QRect cell(int column, int row) {
    return {columnLeft(column), 296 - 48 * (row - 1), 47, 47};
}
// The rods Image1..Image9, left to right.
constexpr QRect rod(int k) {
    return {8 + 56 * (k - 1), 56, 8, 340};
}

// The command pictures.
inline constexpr QRect newGame{50, 8, 118, 35};
inline constexpr QRect quit{330, 8, 89, 30};
inline constexpr QRect info{250, 8, 38, 28};
inline constexpr QRect help{210, 24, 38, 28};

} // namespace layout
