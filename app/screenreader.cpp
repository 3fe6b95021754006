/*
 * Presents the main window to a screen reader as a status line, column buttons, a table of cells
 * and the remaining controls. Names and descriptions that depend on the game come from callbacks
 * that read the board when asked. A click first records its move through columnClicked();
 * boardChanged() then queues tellChanges(), which joins the recorded moves with the new state and
 * announces them.
 */
#include "screenreader.h"

#include "layout.h"
#include "speech.h"
#include "widgets/accessible.h"
#include "widgets/accessible/celltable.h"
#include "widgets/accessible/statusline.h"
#include "widgets/form.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"

#include <QAccessible>

namespace {

// The board's cells row by row from the top, as a table reads.
game::Cell cellAt(int row, int column) {
    // Table indices count from 0 at the top, cells from 1 at the bottom: with 6 rows, table row 0
    // and column 0 are row 6 of column 1.
    return {column + 1, game::rows - row};
}

} // namespace

ScreenReaderView::ScreenReaderView(const MainWindowParts& parts)
    : QObject(parts.window), parts_(parts),
      status_(new StatusLine(parts.window, {0, 0, parts.window->width(), bandHeight},
                             [this] { return sayState(board()); })) {
    Form* form = parts.window;
    CellTable::Cells cells;
    cells.rows = game::rows;
    cells.columns = game::columns;
    cells.area = [](int row, int column) {
        return QRect(cellPosition(cellAt(row, column)), QSize(ballSide, ballSide));
    };
    cells.name = [this](int row, int column) { return sayCell(board(), cellAt(row, column)); };
    cells.description = [](int row, int column) { return sayPlace(cellAt(row, column)); };
    cells.rowName = [](int row) { return sayRow(game::rows - row); };
    cells.columnName = [](int column) { return sayColumn(column + 1); };
    // In the margin left of the board, level with the row's balls.
    cells.rowHeaderArea = [](int row) {
        return QRect(0, cellPosition(cellAt(row, 0)).y(), columnLeft(1), ballSide);
    };
    // The row is ignored: pressing any cell presses its column's click area, as a ball can only be
    // dropped from above.
    cells.press = [this](int, int column) { columnArea(column + 1)->press(); };
    cells_ = new CellTable(form, sayBoard(), std::move(cells));

    for (const SpokenControl& spoken : spokenControls) {
        // Found by object name among the form's direct children and used at once, so the controls
        // must be made before this view.
        auto* control = form->findChild<QWidget*>(spoken.control, Qt::FindDirectChildrenOnly);
        control->setAccessibleName(spoken.name);
        if (spoken.whatItDoes)
            control->setAccessibleDescription(spoken.whatItDoes);
    }
    std::vector<QObject*> children{status_};
    for (int column = 1; column <= game::columns; ++column) {
        Picture* area = columnArea(column);
        area->sayName = [this, column] { return sayColumnButton(board(), column); };
        // The starting point for tellRenamedColumns(), which compares later names with it.
        toldColumns_[size_t(column - 1)] = area->sayName();
        connect(area, &Picture::clickRefused, this,
                [this] { status_->announce(sayPressAtRest()); });
        children.push_back(area);
    }
    children.push_back(cells_);
    for (Picture* command : parts.commands)
        children.push_back(command);
    for (OffscreenButton* button : parts.focusButtons) {
        button->description = [this] { return lastNews(); };
        children.push_back(button);
    }
    form->setAccessibleChildren(std::move(children));
}

// The move is read as it is made: a second one in the same column before the
// telling would move the first one's ball.
void ScreenReaderView::columnClicked(int column, bool placed) {
    // With no reader active nothing is recorded, because boardChanged() would then queue no
    // telling to empty the list.
    if (QAccessible::isActive())
        moves_ << sayMove(board(), column, placed);
}

void ScreenReaderView::boardChanged() {
    // One click can bring two changes, the drop and the end of the game; due_ folds them into one
    // telling, made once control is back in the event loop.
    if (!QAccessible::isActive() || due_)
        return;
    due_ = true;
    QMetaObject::invokeMethod(this, &ScreenReaderView::tellChanges, Qt::QueuedConnection);
}

QString ScreenReaderView::lastNews() const {
    return news_.isEmpty() ? sayState(board()) + '.' : news_;
}

void ScreenReaderView::tellChanges() {
    due_ = false;
    moves_ << sayState(board()) + '.';
    // Set before anything is told, because the focus buttons give it as their description. When no
    // move was recorded, as after a new game, it is the state alone.
    news_ = moves_.join(' ');
    moves_.clear();
    tell(status_, QAccessible::NameChanged);
    status_->announce(news_);
    cells_->tellChangedCells();
    tellRenamedColumns();
    for (OffscreenButton* button : parts_.focusButtons)
        tell(button, QAccessible::DescriptionChanged);
}

void ScreenReaderView::tellRenamedColumns() {
    for (int column = 1; column <= game::columns; ++column) {
        Picture* area = columnArea(column);
        QString now = area->sayName();
        if (now == toldColumns_[size_t(column - 1)])
            continue;
        // Without this the same new name would be told again at the next change.
        toldColumns_[size_t(column - 1)] = std::move(now);
        tell(area, QAccessible::NameChanged);
    }
}
