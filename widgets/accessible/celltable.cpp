#include "celltable.h"

#include "parts.h"

namespace {

// One cell of a cell table.
class CellInterface : public Part<CellTable>,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
  public:
    CellInterface(CellTable* table, int row, int column)
        : Part(table), row_(row), column_(column) {}

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && owner() ? owner()->cells().name(row_, column_)
                                                     : QString();
    }
    QRect rect() const override {
        return owner() ? onScreen(owner()->window(), owner()->cells().area(row_, column_))
                       : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !owner();
        state.invisible = !owner() || !owner()->window()->isVisible();
        return state;
    }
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
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The action interface.
    QStringList actionNames() const override { return {pressAction()}; }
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

// A table of rows and columns, its cells its children, row by row from the
// top; no cell is ever selected.
class CellTableInterface : public ReaderOnly<CellTable>, public QAccessibleTableInterface {
  public:
    explicit CellTableInterface(CellTable* table) : ReaderOnly(table, QAccessible::Table) {
        table->startTelling();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }
    int childCount() const override { return cellCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = cells().columns;
        return cells_.at(index, cellCount(), [&] {
            return new CellInterface(cellTable(), index / columns, index % columns);
        });
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return cells_.indexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(this, x, y); }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? cellTable()->name() : QString();
    }
    QRect rect() const override {
        QRect all;
        for (int i = 0; i < cellCount(); ++i)
            all |= cells().area(i / cells().columns, i % cells().columns);
        return onScreen(cellTable()->window(), all);
    }

    // The table interface.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= cells().rows || column < 0 || column >= cells().columns)
            return nullptr;
        return child(row * cells().columns + column);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override {
        return cells().columnName ? cells().columnName(column) : QString();
    }
    QString rowDescription(int row) const override {
        return cells().rowName ? cells().rowName(row) : QString();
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
    mutable PartInterfaces cells_;
};

} // namespace

CellTable::CellTable(QWidget* window, const QString& name, Cells cells)
    : QObject(window), name_(name), cells_(std::move(cells)) {}

QWidget* CellTable::window() const {
    return static_cast<QWidget*>(parent());
}

void CellTable::startTelling() {
    told_.clear();
    for (int i = 0; i < cells_.rows * cells_.columns; ++i)
        told_.push_back(cells_.name(i / cells_.columns, i % cells_.columns));
}

// Only once a screen reader has looked at the table, and so made its
// interface, is there anything it could hear as changed.
void CellTable::tellChangedCells() {
    if (told_.empty() || !QAccessible::isActive())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    for (int i = 0; i < int(told_.size()); ++i) {
        QString now = cells_.name(i / cells_.columns, i % cells_.columns);
        if (now == told_[size_t(i)])
            continue;
        told_[size_t(i)] = std::move(now);
        QAccessibleEvent event(table->child(i), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QAccessibleInterface* makeInterface(CellTable* table) {
    return new CellTableInterface(table);
}
