// Where the board lies in the main window, in its logical pixels.
#pragma once

#include "game/board.h"

#include <QPoint>
#include <QRect>

// The left edge of a column's balls and click area, 1 to 8.
constexpr int columnLeft(int column) {
    return 16 + 56 * (column - 1);
}

// The top left corner of a cell's ball pictures.
constexpr QPoint cellPosition(game::Cell cell) {
    return {columnLeft(cell.column), 296 - 48 * (cell.row - 1)};
}

// A ball picture's side, and that of a cell in a screen reader's table.
constexpr int ballSide = 47;

// The band above the board, which holds the player indicators and the
// commands, and where a screen reader finds the status line.
constexpr int bandHeight = 48;

// A column's click area: from below the band over its six cells.
constexpr QRect columnAreaOf(int column) {
    return {columnLeft(column), bandHeight, 49, 297};
}
