// What a screen reader says of the board, in German as every text of the
// game: a cell, whose turn it is or how the game ended, and the last move.
#pragma once

#include "game/board.h"

#include <QString>

// "Spalte 3, Reihe 2: Gelb"; after the end of a game a ball also says whether
// it lies on the winning line or was darkened.
QString cellReadout(const game::Board& board, game::Cell cell);

// "Spieler 1 (Gelb) ist am Zug", "Spieler 2 (Blau) hat gewonnen mit ...",
// "Das Brett ist voll ...", or that the game was ended with no winner.
QString stateReadout(const game::Board& board);

// Where the ball of a click on `column` fell, or that the column was full:
// "Gelb in Spalte 3, Reihe 2." or "Spalte 3 ist voll."
QString moveReadout(const game::Board& after, int column, bool placed);
