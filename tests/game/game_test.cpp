// The rules on the board state alone: drops, the win check, the end-of-game
// display and the new game.
#include "game/linetable.h"
#include "game/wincheck.h"
#include "support/boardtext.h"
#include "support/games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::Ball;
using game::Board;
using game::Cell;

// One click on a column as the main window handles it: drop, then the win check.
void play(Board& board, int column) {
    // The result of the drop is ignored, so a click on a full column still runs the win check, on
    // an unchanged board.
    game::drop(board, column);
    game::checkLines(board);
}

// Replaying the clicks from an empty board keeps balls, column counts, turn and marks consistent
// with each other. The players alternate from player 1, so the list needs columns only: {4} leaves
// one ball of player 1 and player 2 to move.
Board played(const std::vector<int>& columns) {
    Board board;
    for (int column : columns)
        play(board, column);
    return board;
}

// A board drawn as six rows, top row first: Y and B for the bright balls of
// player 1 and 2, '.' for an empty cell. Gravity is not enforced.
Board drawn(const std::vector<std::string>& picture) {
    // Only the balls are written. The column counts and the turn stay as on a new board, so such a
    // board suits the win check but not a drop.
    Board board;
    for (int line = 0; line < 6; ++line) {
        for (int column = 1; column <= 8; ++column) {
            const char c = picture[line][column - 1];
            board.ball({column, 6 - line}) = c == 'Y'   ? Ball::bright1
                                             : c == 'B' ? Ball::bright2
                                                        : Ball::none;
        }
    }
    return board;
}

// The cells come column by column, each from the bottom up. The tests compare this list element by
// element with sortedCells, so this scan must run in the order of cellIndex.
std::vector<Cell> markedCells(const Board& board) {
    std::vector<Cell> cells;
    for (int column = 1; column <= 8; ++column)
        for (int row = 1; row <= 6; ++row)
            if (board.mark({column, row}) != 0)
                cells.push_back({column, row});
    return cells;
}

std::vector<Cell> sortedCells(const game::Line& line) {
    std::vector<Cell> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(line.cell(i));
    // Sorting by cell index makes the comparison with markedCells independent of the direction in
    // which a line steps over the board.
    std::sort(cells.begin(), cells.end(),
              [](Cell a, Cell b) { return game::cellIndex(a) < game::cellIndex(b); });
    return cells;
}

// The indicators tell whose turn it is and swap with each ball that lands. The counts are indexed
// from 0, so column 1 is columnFill[0].
TEST(Drop, FirstBallsAlternateAndLandOnTop) {
    Board board;
    EXPECT_TRUE(game::drop(board, 1));
    EXPECT_EQ(board.ball({1, 1}), Ball::bright1);
    EXPECT_FALSE(board.indicator1Shown);
    EXPECT_TRUE(board.indicator2Shown);
    EXPECT_EQ(board.columnFill[0], 1);

    EXPECT_TRUE(game::drop(board, 1));
    EXPECT_EQ(board.ball({1, 2}), Ball::bright2);
    EXPECT_TRUE(board.indicator1Shown);
    EXPECT_FALSE(board.indicator2Shown);
    EXPECT_EQ(board.columnFill[0], 2);
}

// Six balls alternate in one column, three for each player, so no line ends the game early. An
// even number of balls gives the turn back to player 1, and the refused seventh must not pass it
// on.
TEST(Drop, AFullColumnTakesNothingAndKeepsTheTurn) {
    Board board = played({3, 3, 3, 3, 3, 3});
    const Ball expected[] = {Ball::bright1, Ball::bright2, Ball::bright1,
                             Ball::bright2, Ball::bright1, Ball::bright2};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(board.ball({3, row}), expected[row - 1]) << "row " << row;
    const Board before = board;
    EXPECT_FALSE(game::drop(board, 3));
    EXPECT_EQ(board, before);
    EXPECT_TRUE(board.indicator1Shown);
}

TEST(Drop, NothingIsPlacedWhileNeitherIndicatorIsShown) {
    Board board;
    // A new board shows only player 1's indicator, so clearing it leaves nobody to move.
    board.indicator1Shown = false;
    const Board before = board;
    EXPECT_FALSE(game::drop(board, 5));
    EXPECT_EQ(board, before);
}

// When one ball completes several lines, the first in the line table wins;
// player 1's lines are all tried before player 2's.
struct WinCase {
    // The name becomes the last part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    std::vector<std::string> picture;
    // Counted from 1, as in the line table's own test; the table's index is one less.
    int winningLine;
    int player;
};

// GoogleTest finds this function by its name and prints the case with it instead of dumping the
// bytes of the struct.
void PrintTo(const WinCase& c, std::ostream* out) {
    *out << c.name;
}

class WinningLine : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinningLine, IsTheFirstCompleteLineInTestOrder) {
    const WinCase& c = GetParam();
    Board board = drawn(c.picture);
    int displays = 0;
    // The marks must be in place before this callback runs, because endOfGame dims every ball
    // without one: marks set later would leave the winning four dim.
    game::checkLines(board, [&] {
        ++displays;
        game::endOfGame(board);
    });
    EXPECT_EQ(displays, 1);
    const auto& line = game::lineTable[c.winningLine - 1];
    const std::vector<Cell> winners = sortedCells(line);
    ASSERT_EQ(markedCells(board), winners);
    for (Cell cell : winners) {
        EXPECT_EQ(board.mark(cell), c.player);
        EXPECT_EQ(board.ball(cell), game::brightBall(c.player));
    }
    for (int i = 0; i < game::cellCount; ++i) {
        if (board.winMark[i] == 0) {
            EXPECT_TRUE(board.balls[i] == Ball::none || board.balls[i] == Ball::dim1 ||
                        board.balls[i] == Ball::dim2)
                << "cell index " << i << " should be dim or empty";
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WinningLine, ::testing::Values(
    WinCase{"LineBeforeTheNextOneInTheSameRow", {
        "........",
        "........",
        "........",
        "........",
        "BBB.....",
        "YYYYY..."}, 25, 1},
    WinCase{"VerticalBeforeHorizontal", {
        "........",
        "........",
        "Y.......",
        "Y.......",
        "YB......",
        "YYYYB..."}, 1, 1},
    WinCase{"HorizontalBeforeRisingDiagonal", {
        "........",
        "........",
        "...Y....",
        "..YB....",
        ".YBB....",
        "YYYY...."}, 25, 1},
    WinCase{"RisingBeforeFallingDiagonal", {
        "........",
        "........",
        "Y..Y....",
        "BYYB....",
        "BYYB....",
        "YBBY...."}, 58, 1},
    WinCase{"TwoLinesOnOneDiagonalLowerStartWins", {
        "........",
        "....Y...",
        "...YB...",
        "..YBB...",
        ".YBBB...",
        "YBBBY..."}, 58, 1},
    WinCase{"GapFilledInSevenInARow", {
        "........",
        "........",
        "........",
        "........",
        "BBB.BBB.",
        "YYYYYYY."}, 25, 1},
    WinCase{"PlayerTwoWritesTwo", {
        "........",
        "........",
        "........",
        "........",
        ".BBBB...",
        "YYBYY.Y."}, 31, 2},
    WinCase{"PlayerOneIsTriedFirst", {
        "........",
        "........",
        "B......Y",
        "B......Y",
        "B......Y",
        "B......Y"}, 22, 1},
    WinCase{"FallingDiagonalAtTheRightEdge", {
        "....Y...",
        ".....Y..",
        "......Y.",
        ".......Y",
        "....BBB.",
        "....BBYB"}, 84, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WinCheck, ABoardWithoutALineIsLeftAlone) {
    Board board = played({1, 2, 3, 1, 2, 3, 5, 5});
    const Board before = board;
    // FAIL returns from the lambda only, so the comparison below still runs.
    game::checkLines(board, [] { FAIL() << "no line is complete"; });
    EXPECT_EQ(board, before);
}

TEST(WinCheck, AWholeGameWonByAVerticalLine) {
    // No callback is passed here: the check in play shows the end of the game by itself, hence the
    // dim ball and the disabled columns.
    const Board board = played(games::quickWin);
    EXPECT_EQ(markedCells(board), sortedCells(game::lineTable[0]));
    EXPECT_EQ(board.ball({2, 1}), Ball::dim2);
    EXPECT_FALSE(board.columnsEnabled);
    EXPECT_FALSE(board.indicator1Shown);
    EXPECT_FALSE(board.indicator2Shown);
}

// The board already went through the end display once, so the counter covers the second check
// only.
TEST(WinCheck, RunningAgainOnAWonBoardFindsTheSameLineAndChangesNothing) {
    Board board = played(games::quickWin);
    const Board before = board;
    int displays = 0;
    game::checkLines(board, [&] {
        ++displays;
        game::endOfGame(board);
    });
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(board, before);
}

TEST(WinCheck, AFullBoardWithoutALineStaysInPlayButTakesNothing) {
    // 48 balls are an even number, so the turn is back with player 1, though no column can take
    // another ball.
    Board board = played(games::drawn);
    EXPECT_TRUE(markedCells(board).empty());
    EXPECT_TRUE(board.columnsEnabled);
    EXPECT_TRUE(board.indicator1Shown);
    for (int32_t fill : board.columnFill)
        EXPECT_EQ(fill, 6);
    const Board before = board;
    for (int column = 1; column <= 8; ++column)
        play(board, column);
    EXPECT_EQ(board, before);
}

TEST(EndOfGame, WithoutMarksDimsEveryBallAndLeavesEmptyCellsEmpty) {
    // Player 1 gets columns 1 and 3, player 2 gets column 2 and the second place in column 3. That
    // leaves 48 - 4 = 44 cells empty.
    Board board = played({1, 2, 3, 3});
    game::endOfGame(board);
    EXPECT_EQ(board.ball({1, 1}), Ball::dim1);
    EXPECT_EQ(board.ball({2, 1}), Ball::dim2);
    EXPECT_EQ(board.ball({3, 1}), Ball::dim1);
    EXPECT_EQ(board.ball({3, 2}), Ball::dim2);
    int empty = 0;
    for (Ball ball : board.balls)
        empty += ball == Ball::none;
    EXPECT_EQ(empty, 44);
    EXPECT_FALSE(board.columnsEnabled);
    EXPECT_FALSE(board.indicator1Shown);
    EXPECT_FALSE(board.indicator2Shown);
    EXPECT_EQ(board.columnFill[2], 2) << "the counts stay";

    const Board once = board;
    game::endOfGame(board);
    EXPECT_EQ(board, once) << "a second run changes nothing";
}

TEST(EndOfGame, LeavesMarkedCellsOfEitherPlayerBright) {
    Board board = played({1, 2});
    // Each ball carries the other player's number, so a display that compared marks with owners
    // would dim both.
    board.mark({1, 1}) = 2; // the marks' values are not told apart
    board.mark({2, 1}) = 1;
    game::endOfGame(board);
    EXPECT_EQ(board.ball({1, 1}), Ball::bright1);
    EXPECT_EQ(board.ball({2, 1}), Ball::bright2);
}

// Full means no column takes a ball: one short of 48 is not, nor a won game.
TEST(FullBoard, IsEveryColumnHoldingSix) {
    // Without its last move the drawn game has 47 balls, and one column still has room.
    const std::vector<int> allButLast(games::drawn.begin(), games::drawn.end() - 1);
    const struct {
        const char* board;
        Board board_;
        bool full;
    } cases[] = {
        {"empty", Board{}, false},
        {"one column full", played({3, 3, 3, 3, 3, 3}), false},
        {"one ball short", played(allButLast), false},
        {"won", played(games::quickWin), false},
        {"all 48 balls", played(games::drawn), true},
    };
    // The field board is only the label for a failure; board_ is the position tested.
    for (const auto& c : cases)
        EXPECT_EQ(game::isFull(c.board_), c.full) << c.board;
}

TEST(NewGame, ReturnsToTheStartStateFromEveryPhase) {
    const struct {
        const char* phase;
        Board board;
    } phases[] = {
        {"start", Board{}},
        {"player 2 to move", played({4})},
        {"won", played(games::quickWin)},
        {"full board", played(games::drawn)},
        {"no indicator",
         [] {
             // Ending a game that has no line gives a state the other phases lack: all balls dim,
             // no marks and neither indicator shown.
             Board b = played({1, 2, 3});
             game::endOfGame(b);
             return b;
         }()},
    };
    for (const auto& phase : phases) {
        // The phases are const, so the new game runs on a copy.
        Board board = phase.board;
        game::newGame(board);
        EXPECT_EQ(board, Board{}) << phase.phase;
        // Equality with a new board is followed by a real move, which shows that the columns take
        // balls again and player 1 begins.
        EXPECT_TRUE(game::drop(board, 1)) << phase.phase;
        EXPECT_EQ(board.ball({1, 1}), Ball::bright1) << phase.phase;
    }
}

} // namespace
