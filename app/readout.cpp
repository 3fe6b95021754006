/*
 * Builds the German sentences from the board state alone and keeps nothing between calls. Shared
 * helpers name places, colours and players, so they sound alike in each sentence. columnsEnabled
 * separates a running game from an ended one, and the marks on the cells tell who won.
 */
#include "readout.h"

#include <QStringList>

namespace {

using game::Ball;
using game::Board;
using game::Cell;

QString place(Cell cell) {
    return QString("Spalte %1, Reihe %2").arg(cell.column).arg(cell.row);
}

QString colourOf(Ball ball) {
    return ball == Ball::bright1 || ball == Ball::dim1 ? "Gelb" : "Blau";
}

QString player(int number) {
    return number == 1 ? "Spieler 1 (Gelb)" : "Spieler 2 (Blau)";
}

bool full(const Board& board) {
    for (std::int32_t fill : board.columnFill)
        if (fill < game::rows)
            return false;
    return true;
}

} // namespace

QString cellReadout(const Board& board, Cell cell) {
    const Ball ball = board.ball(cell);
    QString said = place(cell) + ": ";
    if (ball == Ball::none)
        return said + "leer";
    said += colourOf(ball);
    if (ball == Ball::dim1 || ball == Ball::dim2)
        return said + ", abgedunkelt";
    // Only the cells of a complete line are marked, and a complete line ends
    // the game.
    if (board.mark(cell) != 0)
        return said + ", Gewinnreihe";
    return said;
}

QString stateReadout(const Board& board) {
    if (board.columnsEnabled) {
        // Looked at before the turn, since on a full board nobody can move although the columns
        // are still enabled.
        if (full(board))
            return "Das Brett ist voll, niemand hat gewonnen";
        return player(board.indicator1Shown ? 1 : 2) + " ist am Zug";
    }
    QStringList line;
    int winner = 0;
    for (int column = 1; column <= game::columns; ++column) {
        for (int row = 1; row <= game::rows; ++row) {
            // A mark other than 0 is taken as the winner's number: 1 is read as Spieler 1, any
            // other as Spieler 2.
            if (const int mark = board.mark({column, row})) {
                winner = mark;
                line << place({column, row});
            }
        }
    }
    if (winner == 0)
        return "Das Spiel ist zu Ende, ohne Sieger";
    // The list cannot be empty here, because winner is set only together with an entry. Four
    // places A to D read "A; B; C und D".
    const QString last = line.takeLast();
    return player(winner) + " hat gewonnen mit " + line.join("; ") + " und " + last;
}

QString moveReadout(const Board& after, int column, bool placed) {
    if (!placed)
        return QString("Spalte %1 ist voll.").arg(column);
    // The count already includes the new ball and is therefore its row: 2 after the drop means row
    // 2.
    const Cell landed{column, after.columnFill[column - 1]};
    return colourOf(after.ball(landed)) + " in " + place(landed) + ".";
}
