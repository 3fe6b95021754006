// What a screen reader finds in the main window beyond its controls: the
// state of the game in a status line, the columns as buttons, the board as a
// table of six rows by eight columns with a header beside each row, then the
// commands and the two buttons beyond the edge; the rods, ball pictures and
// indicators are left out, the table and the status saying what they show.
// It reads all of it from the board whenever it asks, and is told what
// changed after every event that changed the board: every move since it was
// last told, in order.
#pragma once

#include "game/board.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class CellTable;
class Form;
class OffscreenButton;
class Picture;
class StatusLine;

// What the view reads of the main window: its board, the click area of each
// column (column 1 first), the commands in the order they are read, and the
// two buttons beyond the edge, which hold the keyboard focus.
struct MainWindowParts {
    Form* window;
    const game::Board* board;
    std::array<Picture*, game::columns> columns;
    std::vector<Picture*> commands;
    std::array<OffscreenButton*, 2> focusButtons;
};

class ScreenReaderView : public QObject {
  public:
    // Over the main window, once its controls are made.
    explicit ScreenReaderView(const MainWindowParts& parts);

    // A click on `column` was handled; `placed` says whether a ball fell.
    void columnClicked(int column, bool placed);
    // The board changed: a screen reader, if one listens, is told what
    // changed once the event that changed it is handled, the win check
    // included.
    void boardChanged();

  private:
    void tellChanges();
    void tellRenamedColumns();
    // The last moves and the state, as the buttons that hold the keyboard
    // focus describe them, so that a screen reader speaks each move.
    QString lastNews() const;

    const game::Board& board() const { return *parts_.board; }
    Picture* columnArea(int column) const { return parts_.columns[size_t(column - 1)]; }

    MainWindowParts parts_;
    StatusLine* status_;
    CellTable* cells_;
    QStringList moves_; // since the last telling, while one listens
    bool due_ = false;
    QString news_;
    std::array<QString, game::columns> toldColumns_; // each column's name as last told
};
