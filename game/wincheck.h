// The win check: after every move, all 84 lines are tried for player 1 and then
// for player 2. Each complete line is marked in winMark and the end-of-game
// display runs at once, before the next line is tried; the display dims every
// unmarked ball, so no later line of the same run can be complete again.
#pragma once

#include "linetable.h"

namespace game {

constexpr Ball brightBall(int player) {
    return player == 1 ? Ball::bright1 : Ball::bright2;
}

inline bool lineComplete(const Board& board, const Line& line, int player) {
    const Ball wanted = brightBall(player);
    for (int i = 0; i < 4; ++i)
        if (board.ball(line.cell(i)) != wanted)
            return false;
    return true;
}

// runEndOfGame is called once for every line found, right after its marks are
// written: the main window passes a click on its "win" button.
template <typename RunEndOfGame> void checkLines(Board& board, RunEndOfGame&& runEndOfGame) {
    for (int player = 1; player <= 2; ++player) {
        for (const Line& line : lineTable) {
            if (!lineComplete(board, line, player))
                continue;
            for (int i = 0; i < 4; ++i)
                board.mark(line.cell(i)) = player;
            runEndOfGame();
        }
    }
}

// Test hook (the rules' tests and benchmarks): the win check with the
// end-of-game display run at once.
inline void checkLines(Board& board) {
    checkLines(board, [&board] { endOfGame(board); });
}

} // namespace game
