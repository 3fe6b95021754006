// The line table: all 84 lines of the board, each once, in the order in which
// the win check must try them.
#include "game/linetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

using game::Cell;
using game::Line;
using game::lineTable;

std::vector<Cell> cellsOf(const Line& line) {
    std::vector<Cell> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(line.cell(i));
    return cells;
}

bool onBoard(Cell c) {
    return c.column >= 1 && c.column <= 8 && c.row >= 1 && c.row <= 6;
}

TEST(LineTable, HoldsEveryLineOfTheBoardOnceAndNothingElse) {
    std::set<std::vector<int>> seen;
    for (const Line& line : lineTable) {
        std::vector<int> indices;
        for (Cell c : cellsOf(line)) {
            ASSERT_TRUE(onBoard(c)) << c.column << "," << c.row;
            indices.push_back(game::cellIndex(c));
        }
        std::sort(indices.begin(), indices.end());
        EXPECT_TRUE(seen.insert(indices).second) << "line listed twice";
    }
    // An 8 x 6 board has 5*6 + 8*3 + 2 * 5*3 = 84 places for a straight line
    // of four; with all 84 on the board and distinct, none is missing.
    EXPECT_EQ(seen.size(), 84u);
}

TEST(LineTable, KindsComeInBlocksOf24_30_15_15) {
    struct Block {
        int first, last;
        game::Step step;
    };
    const Block blocks[] = {{1, 24, game::upward},
                            {25, 54, game::rightward},
                            {55, 69, game::risingRight},
                            {70, 84, game::fallingRight}};
    for (const Block& block : blocks) {
        for (int n = block.first; n <= block.last; ++n) {
            const game::Step step = lineTable[n - 1].step;
            EXPECT_TRUE(step.column == block.step.column && step.row == block.step.row)
                << "line " << n;
        }
    }
}

// Within each block: verticals by column, then start row; horizontals by row,
// then start column; diagonals by the diagonal they lie on, then start column.
TEST(LineTable, OrderWithinEachBlock) {
    auto key = [](int n) {
        const Line& l = lineTable[n - 1];
        const Cell s = l.start;
        if (n <= 24)
            return std::tuple(s.column, s.row);
        if (n <= 54)
            return std::tuple(s.row, s.column);
        if (n <= 69)
            return std::tuple(s.column - s.row, s.column);
        return std::tuple(s.column + s.row, s.column);
    };
    for (int n = 1; n < 84; ++n) {
        if (n == 24 || n == 54 || n == 69)
            continue; // a new block starts after these
        EXPECT_LT(key(n), key(n + 1)) << "lines " << n << " and " << n + 1;
    }
}

TEST(LineTable, FirstAndLastLineOfEachBlock) {
    const struct {
        int line;
        std::vector<Cell> cells;
    } cases[] = {
        {1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},  {24, {{8, 3}, {8, 4}, {8, 5}, {8, 6}}},
        {25, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}}, {54, {{5, 6}, {6, 6}, {7, 6}, {8, 6}}},
        {55, {{1, 3}, {2, 4}, {3, 5}, {4, 6}}}, {58, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {69, {{5, 1}, {6, 2}, {7, 3}, {8, 4}}}, {70, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
        {73, {{1, 6}, {2, 5}, {3, 4}, {4, 3}}}, {84, {{5, 6}, {6, 5}, {7, 4}, {8, 3}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellsOf(lineTable[c.line - 1]), c.cells) << "line " << c.line;
}

} // namespace
