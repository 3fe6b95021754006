// The 84 lines of four on the board, in the order in which the win check tries them.
#pragma once

#include "board.h"

namespace game {

struct Step {
    int column;
    int row;
};

inline constexpr Step upward{0, 1};
inline constexpr Step rightward{1, 0};
inline constexpr Step risingRight{1, 1};
inline constexpr Step fallingRight{1, -1};

inline constexpr int lineCount = 84;

struct Line {
    Cell start;
    Step step;
    constexpr Cell cell(int i) const {
        return {start.column + i * step.column, start.row + i * step.row};
    }
};

extern const std::array<Line, lineCount> lineTable;

} // namespace game
