// What a screen reader finds in the game's windows: the roles, names, states
// and actions of their controls, as the toolkit's accessibility bridge (AT-SPI
// on Linux) hands them on. The toolkit's own interfaces would show every
// picture as an unnamed filler; these show a window as a frame or a dialog
// holding only the controls it names, in reading order, and pictures as push
// buttons or images. None of it costs anything while nothing listens.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Installs the interfaces in the toolkit; the first form to be made calls it.
void installAccessibleInterfaces();

// Tells a screen reader, if one listens, that an object's name, description
// or state changed. A change is sent even if the text reads as before: a
// second click on a full column is news too.
void announce(QObject* object, QAccessible::Event change);

// A line of text that only a screen reader is shown: the status bar of its
// window, over `area` of it. Its text is asked for whenever it is read.
class StatusLine : public QObject {
    Q_OBJECT

  public:
    StatusLine(QWidget* window, const QRect& area, std::function<QString()> text);
    QString text() const { return text_(); }
    QRect area() const { return area_; }
    QWidget* window() const;

    // Has a screen reader, if one listens, speak `news` at once, whatever has
    // the focus: the status bar's notification shows it. (The toolkit's
    // bridge sends the changed object rather than its new text with a name or
    // description change, which a screen reader then cannot speak.)
    void tell(const QString& news);
    QString news() const { return news_; }

  private:
    QRect area_;
    std::function<QString()> text_;
    QString news_;
};

// A table whose cells are not controls of their own, read cell by cell: each
// cell has its place in the window, a name that is asked for whenever it is
// read, and a press action.
class CellTable : public QObject {
    Q_OBJECT

  public:
    struct Cells {
        int rows = 0;
        int columns = 0;
        std::function<QRect(int row, int column)> area; // in the window
        std::function<QString(int row, int column)> name;
        std::function<QString(int index)> rowName, columnName;
        std::function<void(int row, int column)> press;
    };
    CellTable(QWidget* window, const QString& name, Cells cells);
    const Cells& cells() const { return cells_; }
    QString name() const { return name_; }
    QWidget* window() const;

    // Tells a screen reader, if one listens, which cells now read otherwise
    // than when they were last told.
    void changed();
    // Takes the cells' names as told, when a screen reader first looks.
    void remember();

  private:
    QString name_;
    Cells cells_;
    std::vector<QString> told_; // each cell's name as last told; empty until then
};
