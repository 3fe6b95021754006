// Games the tests and the benchmarks play, as the columns clicked in turn.
#pragma once

#include <vector>

namespace games {

// Player 1 wins with the seventh ball: four in column 1.
inline const std::vector<int> quickWin = {1, 2, 1, 2, 1, 2, 1};
// The same game, one ball short of the win.
inline const std::vector<int> quickWinBarOne(quickWin.begin(), quickWin.end() - 1);

// A whole game of 48 balls in which nobody gets four in a row.
inline const std::vector<int> drawn = {4, 2, 4, 3, 4, 1, 2, 2, 7, 4, 2, 8, 4, 2, 8, 6,
                                       2, 3, 4, 1, 3, 1, 8, 7, 8, 3, 1, 1, 6, 8, 8, 6,
                                       6, 7, 3, 3, 1, 5, 6, 6, 5, 5, 5, 5, 5, 7, 7, 7};

} // namespace games
