/*
 * Changes a Board in place: drops alternate between the two indicators until the end-of-game
 * display clears both, after which every drop is refused until newGame.
 */
#include "board.h"

#include <algorithm>

namespace game {

bool drop(Board& board, int column) {
    const int mover = board.indicator1Shown ? 1 : board.indicator2Shown ? 2 : 0;
    std::int32_t& fill = board.columnFill[column - 1];
    if (mover == 0 || fill >= rows)
        return false;
    board.indicator1Shown = mover == 2;
    board.indicator2Shown = mover == 1;
    ++fill;
    // fill is already raised, so it is the new ball's row: a third ball in column 2 lands in row
    // 3, index (2 - 1) * 6 + 2 = 8.
    board.ball({column, fill}) = mover == 1 ? Ball::bright1 : Ball::bright2;
    return true;
}

static Ball dimmed(Ball ball) {
    switch (ball) {
    case Ball::bright1:
        return Ball::dim1;
    case Ball::bright2:
        return Ball::dim2;
    // Empty and dim cells map to themselves, so running the display twice leaves the same board.
    default:
        return ball;
    }
}

void endOfGame(Board& board) {
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell cell{column, row};
            if (board.mark(cell) == 0)
                board.ball(cell) = dimmed(board.ball(cell));
        }
    }
    board.columnsEnabled = false;
    board.indicator1Shown = false;
    board.indicator2Shown = false;
}

void newGame(Board& board) {
    board = Board{};
}

bool isFull(const Board& board) {
    return std::all_of(board.columnFill.begin(), board.columnFill.end(),
                       [](std::int32_t fill) { return fill == rows; });
}

} // namespace game
