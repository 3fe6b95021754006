// Where the board lies in the main window, in its logical pixels.
#pragma once

#include "game/board.h"

#include <QPoint>

// The left edge of a column's balls and click area, 1 to 8.
constexpr int columnLeft(int column) {
    return 16 + 56 * (column - 1);
}

// The top left corner of a cell's ball pictures.
constexpr QPoint cellPosition(game::Cell cell) {
    return {columnLeft(cell.column), 296 - 48 * (cell.row - 1)};
}
