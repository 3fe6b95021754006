// The board state and the rules of the game. No toolkit code lives here: the
// main window keeps its pictures in line with this state after every rule.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int columns = 8;
inline constexpr int rows = 6;
inline constexpr int cellCount = columns * rows;

// What one cell shows; at most one of its four pictures is ever shown.
enum class Ball : std::uint8_t { none, bright1, bright2, dim1, dim2 };

// Column 1..8 from the left, row 1..6 from the bottom.
struct Cell {
    int column;
    int row;
    friend constexpr bool operator==(Cell, Cell) = default;
};

// Cells are stored column by column, bottom row first: (c - 1) * 6 + (r - 1).
constexpr int cellIndex(Cell cell) {
    return (cell.column - 1) * rows + (cell.row - 1);
}

struct Board {
    std::array<std::int32_t, columns> columnFill{}; // balls in each column, 0..6
    std::array<std::int32_t, cellCount> winMark{};  // 0, or the player whose line holds the cell
    std::array<Ball, cellCount> balls{};
    bool indicator1Shown = true; // player 1 to move
    bool indicator2Shown = false;
    bool columnsEnabled = true; // the board takes moves

    Ball ball(Cell cell) const { return balls[cellIndex(cell)]; }
    Ball& ball(Cell cell) { return balls[cellIndex(cell)]; }
    std::int32_t& mark(Cell cell) { return winMark[cellIndex(cell)]; }
    std::int32_t mark(Cell cell) const { return winMark[cellIndex(cell)]; }
    friend bool operator==(const Board&, const Board&) = default;
};

// A click on a column: the player whose indicator is shown drops a bright ball
// onto the lowest free cell and the turn passes. A full column, or a board with
// no indicator shown, takes nothing. Returns whether a ball was placed.
bool drop(Board& board, int column);

// The end-of-game display: every bright ball off the marked cells turns dim,
// the columns stop taking moves and both indicators go.
void endOfGame(Board& board);

// Back to the start state, from any phase.
void newGame(Board& board);

// Every column holds six balls: no column takes a ball any more. (There is no
// draw: a full board simply rests until a new game.)
bool isFull(const Board& board);

} // namespace game
