// What a screen reader reads of the game, in German as every text of the
// game: the columns, rows and cells, the commands, whose turn it is or how the
// game ended, and the last move. Every word of it is here.
#pragma once

#include "game/board.h"

#include <QString>

// "Spalte 3" and "Reihe 2".
QString sayColumn(int column);
QString sayRow(int row);

// "Spalte 3, Reihe 2".
QString sayPlace(game::Cell cell);

// A cell as one word, read along its row: "3:Gelb", "3:leer"; after the end
// of a game a ball also says whether it lies on the winning line or was
// darkened ("3:Gelb,Gewinnreihe").
QString sayCell(const game::Board& board, game::Cell cell);

// A column's button: "Spalte 3", or "Spalte 3, voll" once it takes no more.
QString sayColumnButton(const game::Board& board, int column);

// What a press on a column says while the game rests after its end.
QString sayPressAtRest();

// "Spieler 1 (Gelb) ist am Zug", "Spieler 2 (Blau) hat gewonnen mit ...",
// "Das Brett ist voll ...", or that the game was ended with no winner.
QString sayState(const game::Board& board);

// Where the ball of a click on `column` fell, or that the column was full:
// "Gelb in Spalte 3, Reihe 2." or "Spalte 3 ist voll."
QString sayMove(const game::Board& after, int column, bool placed);

// A control of the main window as a screen reader names it, with what it does.
struct SpokenControl {
    const char* control; // its object name
    const char* name;
    const char* whatItDoes; // or nothing
};
// The four commands, named after their lettering, and the two buttons beyond
// the edge, named after what pressing them does.
extern const SpokenControl spokenControls[6];

// The board's name.
QString sayBoard();
