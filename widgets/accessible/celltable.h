// A table that only a screen reader is shown, whose cells are not controls of
// their own: each cell has its place in the window, a short name and a
// longer description that are asked for whenever they are read, and a press
// action. Each row may have a header of its own, a name at a place beside
// it.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QAccessibleInterface;
class QWidget;

class CellTable : public QObject {
    Q_OBJECT

  public:
    struct Cells {
        int rows = 0;
        int columns = 0;
        std::function<QRect(int row, int column)> area; // in the window
        std::function<QString(int row, int column)> name, description;
        std::function<QString(int index)> rowName, columnName;
        std::function<QRect(int row)> rowHeaderArea; // in the window; or no headers
        std::function<void(int row, int column)> press;
    };
    CellTable(QWidget* window, const QString& name, Cells cells);
    const Cells& cells() const { return cells_; }
    QString name() const { return name_; }
    QWidget* window() const;

    // Tells a screen reader, if one listens, which cells now read otherwise
    // than when they were last told.
    void tellChangedCells();
    // A screen reader has looked at the table: what each cell reads now is
    // what it was told.
    void startTelling();

  private:
    QString name_;
    Cells cells_;
    std::vector<QString> told_; // each cell's name as last told; empty until then
};

QAccessibleInterface* makeInterface(CellTable* table);
