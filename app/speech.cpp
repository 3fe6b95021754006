/*
 * Turns the state of a board into German phrases. Small phrases build larger ones: a column and a
 * row make a place, and places make up the news of a move and the list of a winning line. Nothing
 * is remembered between calls, so a phrase is only as current as the board passed in. Columns and
 * rows count from 1, while columnFill is indexed from 0.
 */
#include "speech.h"

#include <QStringList>

namespace {

using game::Ball;
using game::Board;
using game::Cell;

QString colourOf(Ball ball) {
    // Whatever is not a ball of player 1 comes out as Blau, an empty cell too, so Ball::none has
    // to be ruled out beforehand.
    return ball == Ball::bright1 || ball == Ball::dim1 ? "Gelb" : "Blau";
}

QString player(int number) {
    return number == 1 ? "Spieler 1 (Gelb)" : "Spieler 2 (Blau)";
}

} // namespace

QString sayColumn(int column) {
    return QString("Spalte %1").arg(column);
}

QString sayRow(int row) {
    return QString("Reihe %1").arg(row);
}

QString sayPlace(Cell cell) {
    return sayColumn(cell.column) + ", " + sayRow(cell.row);
}

// Without a space: a screen reader's review steps from space to space, and
// one step is one cell.
QString sayCell(const Board& board, Cell cell) {
    const Ball ball = board.ball(cell);
    QString said = QString::number(cell.column) + ':';
    if (ball == Ball::none)
        return said + "leer";
    said += colourOf(ball);
    if (ball == Ball::dim1 || ball == Ball::dim2)
        return said + ",abgedunkelt";
    // Only the cells of a complete line are marked, and a complete line ends
    // the game.
    if (board.mark(cell) != 0)
        return said + ",Gewinnreihe";
    return said;
}

QString sayColumnButton(const Board& board, int column) {
    const bool full = board.columnFill[column - 1] >= game::rows;
    return sayColumn(column) + (full ? ", voll" : "");
}

QString sayPressAtRest() {
    return "Das Spiel ist aus. Neues Spiel beginnt ein neues.";
}

QString sayState(const Board& board) {
    if (board.columnsEnabled) {
        // Columns can still be enabled on a full board, so this comes before naming a player who
        // could not move.
        if (game::isFull(board))
            return "Das Brett ist voll, niemand hat gewonnen";
        return player(board.indicator1Shown ? 1 : 2) + " ist am Zug";
    }
    QStringList line;
    int winner = 0;
    for (int column = 1; column <= game::columns; ++column) {
        for (int row = 1; row <= game::rows; ++row) {
            if (const int mark = board.mark({column, row})) {
                winner = mark;
                line << sayPlace({column, row});
            }
        }
    }
    // Must stay ahead of takeLast, which needs a list that is not empty.
    if (winner == 0)
        return "Das Spiel ist zu Ende, ohne Sieger";
    // Places contain commas themselves, hence the semicolons: four marked cells read "a; b; c und
    // d".
    const QString last = line.takeLast();
    return player(winner) + " hat gewonnen mit " + line.join("; ") + " und " + last;
}

QString sayMove(const Board& after, int column, bool placed) {
    if (!placed)
        return sayColumn(column) + " ist voll.";
    // After the drop the fill count is the row of the top ball: a second ball in column 3 leaves
    // columnFill[2] at 2, so Reihe 2.
    const Cell landed{column, after.columnFill[column - 1]};
    return colourOf(after.ball(landed)) + " in " + sayPlace(landed) + ".";
}

const SpokenControl spokenControls[6] = {
    {"Image18", "Neues Spiel", "Leert das Brett; Spieler 1 (Gelb) beginnt"},
    {"Image19", "Beenden", "Beendet das Programm ohne Nachfrage"},
    {"Image20", "Info", "Öffnet das Fenster mit Version und Hersteller"},
    {"Image21", "Hilfe", "Öffnet die Hilfe zu Spielverlauf, Bedienung und Rechten"},
    {"check", "Auf vier in einer Reihe prüfen", nullptr},
    {"win", "Spiel sofort beenden, ohne Sieger", nullptr},
};

QString sayBoard() {
    return "Spielbrett";
}
