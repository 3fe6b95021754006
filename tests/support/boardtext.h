// How a failing comparison shows a board state: its six rows, top row first,
// as letters (Y and B for the bright balls of player 1 and 2, y and b for the
// dim ones, '.' for an empty cell), then the win marks, the column counts, the
// indicators and whether the columns take moves.
#pragma once

#include "game/board.h"

#include <ostream>

namespace game {

inline char letterOf(Ball ball) {
    switch (ball) {
    case Ball::bright1:
        return 'Y';
    case Ball::bright2:
        return 'B';
    case Ball::dim1:
        return 'y';
    case Ball::dim2:
        return 'b';
    case Ball::none:
        break;
    }
    return '.';
}

// Found by GoogleTest for every EXPECT_EQ on two boards.
inline void PrintTo(const Board& board, std::ostream* out) {
    *out << "\n";
    for (int row = rows; row >= 1; --row) {
        *out << "  ";
        for (int column = 1; column <= columns; ++column)
            *out << letterOf(board.ball({column, row}));
        *out << "   ";
        for (int column = 1; column <= columns; ++column)
            *out << char('0' + board.mark({column, row}));
        *out << "\n";
    }
    *out << "  fill";
    for (int fill : board.columnFill)
        *out << ' ' << fill;
    *out << ", indicators " << board.indicator1Shown << board.indicator2Shown << ", columns "
         << (board.columnsEnabled ? "open" : "closed") << "\n";
}

} // namespace game
