#include "celltable.h"

#include "parts.h"

namespace {

// A cell or a row's header shows while the table's window does, and is gone
// with the table.
QAccessible::State stateOfAPart(const CellTable* table) {
    // A part can outlive its table, so null is an expected argument here. It gives a state both
    // invalid and invisible, and the test for null must come first, before `window()` is reached
    // through the pointer.
    QAccessible::State state;
    state.invalid = !table;
    state.invisible = !table || !table->window()->isVisible();
    return state;
}

// One cell of a cell table.
class CellInterface : public Part<CellTable>,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
  public:
    // Only the place is stored. Names and areas are fetched at each question, so a cell whose
    // content changes needs no update here.
    CellInterface(CellTable* table, int row, int column)
        : Part(table), row_(row), column_(column) {}

    // `name` is called untested, so every table must supply it, while `description` may be left
    // unset and then gives an empty text. Once the table is gone all texts are empty.
    QString text(QAccessible::Text which) const override {
        if (!owner())
            return {};
        const CellTable::Cells& cells = owner()->cells();
        if (which == QAccessible::Name)
            return cells.name(row_, column_);
        if (which == QAccessible::Description && cells.description)
            return cells.description(row_, column_);
        return {};
    }
    QRect rect() const override {
        return owner() ? onScreen(owner()->window(), owner()->cells().area(row_, column_))
                       : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override { return stateOfAPart(owner()); }
    // The casts matter: each base sits at its own address within the object, and the caller gets a
    // bare `void*` that it reads as the interface it asked for. Returning plain `this` would hand
    // over the wrong part.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The table cell interface.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    // The row's header is found by its child number in the table, after all the cells. With 3 rows
    // of 4 columns, row 2 asks for child 12 + 2 = 14, which `child` turns back into header 2.
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QAccessibleInterface* table = parent();
        if (!owner() || !owner()->cells().rowHeaderArea || !table)
            return {};
        const CellTable::Cells& cells = owner()->cells();
        return {table->child(cells.rows * cells.columns + row_)};
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The action interface.
    QStringList actionNames() const override { return {pressAction()}; }
    // The press is handed to `doLater` with copies of the row and column, so it does not depend on
    // this cell interface still existing. The `QPointer` turns null if the table is destroyed in
    // the meantime, and the press is then dropped. Another action name, or a table without
    // `press`, does nothing.
    void doAction(const QString& action) override {
        if (action == pressAction() && owner() && owner()->cells().press)
            doLater(owner(), [table = QPointer<CellTable>(owner()), row = row_, column = column_] {
                if (table)
                    table->cells().press(row, column);
            });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    int row_, column_;
};

// The header of a row: its name, beside it.
class RowHeaderInterface : public Part<CellTable> {
  public:
    RowHeaderInterface(CellTable* table, int row) : Part(table), row_(row) {}

    // `rowName` is called untested, so a table that sets `rowHeaderArea`, and thereby has headers,
    // must set `rowName` as well.
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && owner() ? owner()->cells().rowName(row_) : QString();
    }
    QRect rect() const override {
        return owner() ? onScreen(owner()->window(), owner()->cells().rowHeaderArea(row_))
                       : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::RowHeader; }
    QAccessible::State state() const override { return stateOfAPart(owner()); }

  private:
    int row_;
};

// What a table gives for a cell outside it: no cell, at row and column -1,
// spanning nothing. (The toolkit's bridge takes a cell for granted in some of
// the questions a client may ask about any row and column.)
class NoCellInterface : public Part<CellTable>, public QAccessibleTableCellInterface {
  public:
    using Part::Part;

    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // Invalid even while the table lives, unlike the state of a real cell.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = true;
        state.invisible = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface* table() const override { return parent(); }
};

// A table of rows and columns, its cells its children, row by row from the
// top, and after them the rows' headers, if any; no cell is ever selected.
class CellTableInterface : public ReaderOnly<CellTable>, public QAccessibleTableInterface {
  public:
    explicit CellTableInterface(CellTable* table)
        : ReaderOnly(table, QAccessible::Table),
          noCell_(QAccessible::registerAccessibleInterface(new NoCellInterface(table))) {
        table->startTelling();
    }
    ~CellTableInterface() override { QAccessible::deleteAccessibleInterface(noCell_); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }
    int childCount() const override { return cellCount() + headerCount(); }
    // Numbers below `cellCount()` are cells, the rest headers. In a table of 3 rows and 4 columns,
    // child 6 is row 1, column 2, and child 13 is the header of row 1. A table without columns has
    // no cells, so no index from 0 up reaches the division by `columns`.
    QAccessibleInterface* child(int index) const override {
        const int columns = cells().columns;
        if (index >= cellCount())
            return headers_.at(index - cellCount(), headerCount(), [&] {
                return new RowHeaderInterface(cellTable(), index - cellCount());
            });
        return cells_.at(index, cellCount(), [&] {
            return new CellInterface(cellTable(), index / columns, index % columns);
        });
    }
    // The inverse of `child`: a header's own number is moved up by the count of cells.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int header = headers_.indexOf(child);
        return header >= 0 ? cellCount() + header : cells_.indexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(this, x, y); }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? cellTable()->name() : QString();
    }
    // The areas are united first and converted to the screen once, as a whole.
    QRect rect() const override {
        QRect all;
        for (int i = 0; i < cellCount(); ++i)
            all |= cells().area(i / cells().columns, i % cells().columns);
        for (int row = 0; row < headerCount(); ++row)
            all |= cells().rowHeaderArea(row);
        return onScreen(cellTable()->window(), all);
    }

    // The table interface.
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Both bounds are checked because the child number alone would not show the mistake: with
        // 3 rows of 4 columns, row 0, column 4 would give child 4, the first cell of row 1, and
        // row 3, column 0 would give child 12, a header.
        if (row < 0 || row >= cells().rows || column < 0 || column >= cells().columns)
            return QAccessible::accessibleInterface(noCell_);
        return child(row * cells().columns + column);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Nothing outside the table: no row 7 below the last.
    QString columnDescription(int column) const override {
        const bool inside = column >= 0 && column < cells().columns;
        return inside && cells().columnName ? cells().columnName(column) : QString();
    }
    QString rowDescription(int row) const override {
        const bool inside = row >= 0 && row < cells().rows;
        return inside && cells().rowName ? cells().rowName(row) : QString();
    }
    int columnCount() const override { return cells().columns; }
    int rowCount() const override { return cells().rows; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    CellTable* cellTable() const { return owned(); }
    const CellTable::Cells& cells() const { return cellTable()->cells(); }
    int cellCount() const { return cells().rows * cells().columns; }
    int headerCount() const { return cells().rowHeaderArea ? cells().rows : 0; }
    // Mutable because the const `child` goes through them to have interfaces made.
    mutable PartInterfaces cells_, headers_;
    QAccessible::Id noCell_;
};

} // namespace

CellTable::CellTable(QWidget* window, const QString& name, Cells cells)
    : QObject(window), name_(name), cells_(std::move(cells)) {}

QWidget* CellTable::window() const {
    // The cast holds because the constructor takes a `QWidget` as parent; the table must not be
    // moved to a parent that is no widget.
    return static_cast<QWidget*>(parent());
}

// Entry i belongs to child i of the table; headers are not recorded. Starting again discards the
// earlier record, so only changes from this moment on are told.
void CellTable::startTelling() {
    told_.clear();
    for (int i = 0; i < cells_.rows * cells_.columns; ++i)
        told_.push_back(cells_.name(i / cells_.columns, i % cells_.columns));
}

// Only once a screen reader has looked at the table, and so made its
// interface, is there anything it could hear as changed.
void CellTable::tellChangedCells() {
    // While accessibility is inactive the record stays as it was, so a name changed meanwhile is
    // told by the first call after activation, unless a new interface has recorded afresh by then.
    if (told_.empty() || !QAccessible::isActive())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    for (int i = 0; i < int(told_.size()); ++i) {
        QString now = cells_.name(i / cells_.columns, i % cells_.columns);
        if (now == told_[size_t(i)])
            continue;
        // Recorded before the event goes out, so a call that comes back here during the sending
        // does not tell the same change twice.
        told_[size_t(i)] = std::move(now);
        QAccessibleEvent event(table->child(i), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Each call makes a new interface, and with it restarts the table's record of told names.
QAccessibleInterface* makeInterface(CellTable* table) {
    return new CellTableInterface(table);
}
