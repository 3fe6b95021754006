// What a screen reader is given, asked in this process through the toolkit's
// accessibility interfaces: quick checks of what the bus tests (a11y.*) prove
// through a real AT-SPI bus.
#include "support/readable.h"
#include "widgets/tabbednotebook.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <memory>
#include <tuple>

namespace {

QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QAccessibleInterface* interface) {
    return interface ? interface->text(QAccessible::Name) : QString("(none)");
}

QAccessible::Role roleOf(readable::Role role) {
    const QAccessible::Role roles[] = {
        QAccessible::StatusBar,   QAccessible::PushButton,   QAccessible::Table,
        QAccessible::PageTabList, QAccessible::EditableText, QAccessible::StaticText,
        QAccessible::Graphic,
    }; // in the order of readable::Role
    return roles[int(role)];
}

class Accessible : public WindowTest {
  protected:
    static QAccessibleInterface* frame() { return of(Form1); }
    static QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (nameOf(parent->child(i)) == name)
                return parent->child(i);
        return nullptr;
    }
    static QAccessibleInterface* board() { return childNamed(frame(), "Spielbrett"); }
    static QString cellName(int column, int row) {
        return nameOf(board()->tableInterface()->cellAt(6 - row, column - 1));
    }
    // Runs `whileOpen` once the dialog shows, then closes it.
    static void whenShown(QWidget* dialog, std::function<void()> whileOpen) {
        auto* watch = new QTimer(dialog);
        QObject::connect(watch, &QTimer::timeout, dialog, [=] {
            if (!dialog->isVisible())
                return;
            watch->deleteLater();
            whileOpen();
            dialog->close();
        });
        watch->start(5);
    }
    // A press action is carried out once the call that asked for it is
    // answered, as the bridge answers it.
    static void press(QAccessibleInterface* control) {
        ASSERT_TRUE(control);
        ASSERT_TRUE(control->actionInterface());
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }
};

TEST_F(Accessible, TheMainWindowIsAFrameOfNamedControlsInReadingOrder) {
    EXPECT_EQ(frame()->role(), QAccessible::Window);
    EXPECT_EQ(nameOf(frame()), "MOLVA-Software  ZARVEL");
    const std::vector<readable::Child> expected = readable::mainWindowAtStart();
    ASSERT_EQ(frame()->childCount(), int(expected.size()));
    for (int i = 0; i < frame()->childCount(); ++i) {
        EXPECT_EQ(nameOf(frame()->child(i)).toStdString(), expected[size_t(i)].name) << i;
        EXPECT_EQ(frame()->child(i)->role(), roleOf(expected[size_t(i)].role)) << i;
        EXPECT_EQ(frame()->indexOfChild(frame()->child(i)), i);
        EXPECT_EQ(frame()->child(i)->parent(), frame()) << i;
    }
    EXPECT_EQ(frame()->child(0)->child(0)->role(), QAccessible::Notification);
    EXPECT_EQ(frame()->child(0)->indexOfChild(frame()), -1) << "not the status line's child";
    EXPECT_EQ(frame()->child(-1), nullptr);
    EXPECT_EQ(frame()->child(frame()->childCount()), nullptr);
    // The column click areas by the column they serve, whatever their names.
    const char* areas[] = {"Image12", "Image14", "Image10", "Image11",
                           "Image13", "Image15", "Image16", "Image17"};
    for (int c = 1; c <= 8; ++c) {
        QAccessibleInterface* column = of(picture(areas[c - 1]));
        EXPECT_EQ(frame()->child(c), column) << areas[c - 1];
        EXPECT_EQ(column->role(), QAccessible::PushButton);
        EXPECT_FALSE(column->state().focusable);
    }
    // Pictures that show nothing of the game's state to a screen reader are
    // not in its view; an indicator is said in the status line instead.
    for (const char* unlisted : {"Image1", "Image9", "spieler1"})
        EXPECT_EQ(frame()->indexOfChild(of(picture(unlisted))), -1) << unlisted;
    EXPECT_EQ(of(picture("Image1"))->role(), QAccessible::Graphic);
    for (const readable::Command& command : readable::commands) {
        QAccessibleInterface* picture = childNamed(frame(), QString::fromStdString(command.name));
        ASSERT_TRUE(picture) << command.name;
        EXPECT_EQ(picture->text(QAccessible::Description).toStdString(), command.whatItDoes);
    }
}

TEST_F(Accessible, TheButtonsBeyondTheEdgeNeverShow) {
    for (QWidget* button :
         {static_cast<QWidget*>(Form1->check), static_cast<QWidget*>(Form1->win)}) {
        SCOPED_TRACE(qPrintable(button->objectName()));
        EXPECT_TRUE(of(button)->state().offscreen);
        EXPECT_FALSE(of(button)->state().invisible);
        EXPECT_EQ(of(button)->role(), QAccessible::PushButton);
        EXPECT_EQ(of(button)->text(QAccessible::Description), "Spieler 1 (Gelb) ist am Zug.");
        for (QAccessible::Text none : {QAccessible::Value, QAccessible::Help})
            EXPECT_EQ(of(button)->text(none), "") << "not its caption";
    }
    // Their other actions are the toolkit's: the focus can be set on them.
    of(Form1->win)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(QApplication::focusWidget(), Form1->win);
    for (Picture* shown : {Form1->Image18, Form1->columnArea(8)})
        EXPECT_FALSE(of(shown)->state().offscreen) << qPrintable(shown->objectName());
    // A picture partly inside the window is on the screen.
    Form1->Image19->move(460, 8);
    EXPECT_FALSE(of(Form1->Image19)->state().offscreen);
    Form1->Image19->move(473, 8);
    EXPECT_TRUE(of(Form1->Image19)->state().offscreen);
}

TEST_F(Accessible, PressActionsPlayAsClicksDo) {
    press(childNamed(frame(), "Spalte 2"));
    EXPECT_EQ(Form1->board().ball({2, 1}), game::Ball::bright1);
    EXPECT_EQ(cellName(2, 1), "2:Gelb");
    EXPECT_EQ(cellName(2, 2), "2:leer");
    EXPECT_EQ(nameOf(frame()->child(0)), "Spieler 2 (Blau) ist am Zug");
    // A cell's press drops into its column.
    press(board()->tableInterface()->cellAt(0, 1));
    EXPECT_EQ(Form1->board().ball({2, 2}), game::Ball::bright2);

    // While a dialog is open, nothing reaches the main window.
    bool wasOpen = false;
    whenShown(Form3, [&wasOpen] {
        wasOpen = true;
        press(childNamed(frame(), "Spalte 5"));
    });
    press(childNamed(frame(), "Info"));
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(Form1->board().columnFill[4], 0);

    play({1, 3, 1, 3, 1, 3}); // yellow has (1,1) to (1,3)
    press(childNamed(frame(), "Spalte 1"));
    EXPECT_FALSE(Form1->board().columnsEnabled);
    EXPECT_EQ(cellName(1, 4), "1:Gelb,Gewinnreihe");
    EXPECT_EQ(cellName(2, 1), "2:Gelb,abgedunkelt");
    EXPECT_EQ(cellName(3, 3), "3:Blau,abgedunkelt");
    EXPECT_EQ(nameOf(frame()->child(0)),
              "Spieler 1 (Gelb) hat gewonnen mit Spalte 1, Reihe 1; "
              "Spalte 1, Reihe 2; Spalte 1, Reihe 3 und Spalte 1, Reihe 4");
    // The resting board still offers its press, which drops nothing and
    // tells why, as a click on it does.
    const game::Board frozen = Form1->board();
    EXPECT_EQ(of(Form1->columnArea(6))->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    std::vector<int> refused;
    for (int c = 1; c <= 8; ++c)
        QObject::connect(Form1->columnArea(c), &Picture::clickRefused,
                         [&refused, c] { refused.push_back(c); });
    press(of(Form1->columnArea(6)));
    press(board()->tableInterface()->cellAt(5, 5));
    clickColumn(7);
    EXPECT_EQ(Form1->board(), frozen);
    EXPECT_EQ(refused, (std::vector{6, 6, 7}));
    EXPECT_TRUE(of(Form1->columnArea(6))->state().disabled);

    press(childNamed(frame(), "Neues Spiel"));
    EXPECT_EQ(Form1->board(), game::Board{});
    press(of(Form1->win)); // ends the game with no winner
    EXPECT_FALSE(Form1->board().columnsEnabled);
    EXPECT_EQ(nameOf(frame()->child(0)), "Das Spiel ist zu Ende, ohne Sieger");
}

// After a win the status line names every cell of the line, from the left,
// wherever on the board the line lies: up to the last column and the top row.
TEST_F(Accessible, TheStatusLineNamesTheWholeWinningLine) {
    const struct {
        std::vector<int> moves;
        const char* said;
    } games[] = {
        {{8, 1, 8, 1, 8, 1, 8},
         "Spieler 1 (Gelb) hat gewonnen mit Spalte 8, Reihe 1; Spalte 8, Reihe 2; "
         "Spalte 8, Reihe 3 und Spalte 8, Reihe 4"},
        {{1, 5, 1, 6, 1, 7, 2, 8},
         "Spieler 2 (Blau) hat gewonnen mit Spalte 5, Reihe 1; Spalte 6, Reihe 1; "
         "Spalte 7, Reihe 1 und Spalte 8, Reihe 1"},
        {{1, 3, 2, 3, 3, 1, 3, 2, 3, 1, 3},
         "Spieler 1 (Gelb) hat gewonnen mit Spalte 3, Reihe 3; Spalte 3, Reihe 4; "
         "Spalte 3, Reihe 5 und Spalte 3, Reihe 6"},
    };
    for (const auto& game : games) {
        press(childNamed(frame(), "Neues Spiel"));
        play(game.moves);
        EXPECT_EQ(nameOf(frame()->child(0)).toStdString(), game.said);
    }
}

// A screen reader may press a column and click on it too, for one command of
// its user's: that is one ball. Two presses are two, and so are a click and
// a press that come more than a second apart.
TEST_F(Accessible, APressAndAClickTogetherDropOneBall) {
    QAccessibleInterface* column2 = of(Form1->columnArea(2));
    press(column2);
    clickColumn(2);
    EXPECT_EQ(Form1->board().columnFill[1], 1) << "a press, then a click";
    clickColumn(3);
    press(of(Form1->columnArea(3)));
    EXPECT_EQ(Form1->board().columnFill[2], 1) << "a click, then a press";
    press(column2);
    EXPECT_EQ(Form1->board().columnFill[1], 2) << "a press after a press";
    QTest::qWait(1100);
    clickColumn(2);
    EXPECT_EQ(Form1->board().columnFill[1], 3) << "a click more than a second after";
    press(of(Form1->columnArea(4)));
    clickColumn(5);
    EXPECT_EQ(Form1->board().columnFill[4], 1) << "a click on another column";
}

// A full column says so in its name; the others keep theirs.
TEST_F(Accessible, AFullColumnSaysSo) {
    play({3, 3, 3, 3, 3});
    EXPECT_EQ(nameOf(of(Form1->columnArea(3))), "Spalte 3");
    clickColumn(3);
    EXPECT_EQ(nameOf(of(Form1->columnArea(3))), "Spalte 3, voll");
    EXPECT_EQ(nameOf(of(Form1->columnArea(4))), "Spalte 4");
    press(childNamed(frame(), "Neues Spiel"));
    EXPECT_EQ(nameOf(of(Form1->columnArea(3))), "Spalte 3");
}

TEST_F(Accessible, TheBoardIsATableOfSixRowsByEightColumns) {
    QAccessibleTableInterface* table = board()->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(board()->role(), QAccessible::Table);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_EQ(board()->childCount(), 48 + 6) << "the cells, then the rows' headers";
    // The rows and columns by name, from edge to edge, and none beyond.
    for (const auto& [index, row, column] : {std::tuple(0, "Reihe 6", "Spalte 1"),
                                             {5, "Reihe 1", "Spalte 6"},
                                             {7, "", "Spalte 8"},
                                             {6, "", "Spalte 7"},
                                             {8, "", ""},
                                             {-1, "", ""}}) {
        EXPECT_EQ(table->rowDescription(index), row) << index;
        EXPECT_EQ(table->columnDescription(index), column) << index;
    }
    // Outside the board there is a cell that is none, in no row or column.
    for (const auto& [row, column] : {std::pair(6, 0), {0, 8}, {-1, 0}, {0, -1}}) {
        QAccessibleInterface* none = table->cellAt(row, column);
        ASSERT_TRUE(none && none->tableCellInterface()) << row << "," << column;
        EXPECT_EQ(none->tableCellInterface()->rowIndex(), -1);
        EXPECT_EQ(none->tableCellInterface()->columnIndex(), -1);
        EXPECT_EQ(none->tableCellInterface()->columnExtent(), 0);
        EXPECT_EQ(none->tableCellInterface()->rowExtent(), 0);
        EXPECT_FALSE(none->tableCellInterface()->isSelected());
        EXPECT_TRUE(none->state().invalid);
        EXPECT_TRUE(none->state().invisible);
        EXPECT_EQ(board()->indexOfChild(none), -1);
    }
    EXPECT_EQ(board()->child(-1), nullptr);
    EXPECT_EQ(board()->child(54), nullptr);
    const QPoint origin = Form1->mapToGlobal(QPoint(0, 0));
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(board()->child(row * 8 + column), cell);
            EXPECT_EQ(board()->indexOfChild(cell), row * 8 + column);
            EXPECT_EQ(cell->parent(), board());
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
            EXPECT_EQ(cell->tableCellInterface()->columnExtent(), 1);
            EXPECT_EQ(cell->tableCellInterface()->rowExtent(), 1);
            EXPECT_EQ(cell->tableCellInterface()->table(), board());
            EXPECT_FALSE(cell->tableCellInterface()->isSelected());
            EXPECT_EQ(cell->tableCellInterface()->rowHeaderCells(),
                      QList{board()->child(48 + row)});
            EXPECT_EQ(cell->text(QAccessible::Description).toStdString(),
                      readable::place(column + 1, 6 - row));
            EXPECT_EQ(cell->rect(), layout::cell(column + 1, 6 - row).translated(origin));
            EXPECT_EQ(board()->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
    }
    EXPECT_EQ(cellName(4, 6), "4:leer");
    // A cell plays its column at its press alone, no other action.
    table->cellAt(5, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1->board().ball({1, 1}), game::Ball::none);
    // Each row's header stands in the margin left of its first cell.
    for (int row = 0; row < 6; ++row) {
        QAccessibleInterface* header = board()->child(48 + row);
        EXPECT_EQ(header->role(), QAccessible::RowHeader);
        EXPECT_EQ(nameOf(header), "Reihe " + QString::number(6 - row));
        EXPECT_EQ(header->text(QAccessible::Description), "") << "not its name again";
        EXPECT_EQ(board()->indexOfChild(header), 48 + row);
        EXPECT_EQ(header->parent(), board());
        const QRect first = table->cellAt(row, 0)->rect();
        EXPECT_EQ(header->rect(),
                  QRect(origin.x(), first.top(), first.left() - origin.x(), first.height()));
        EXPECT_TRUE(board()->rect().contains(header->rect()));
        EXPECT_EQ(board()->childAt(header->rect().center().x(), header->rect().center().y()),
                  header);
    }
    // Nothing is ever selected, and nothing can be.
    for (int column = 0; column < 8; ++column) {
        EXPECT_FALSE(table->isColumnSelected(column));
        EXPECT_FALSE(table->isRowSelected(column % 6));
        EXPECT_FALSE(table->selectColumn(column) || table->unselectColumn(column));
        EXPECT_FALSE(table->selectRow(column % 6) || table->unselectRow(column % 6));
    }
    // Its parts show while the window does.
    EXPECT_FALSE(table->cellAt(2, 2)->state().invisible);
    EXPECT_FALSE(board()->child(50)->state().invisible);
    Form1->hide();
    EXPECT_TRUE(table->cellAt(2, 2)->state().invisible);
    EXPECT_TRUE(board()->child(50)->state().invisible) << "a row's header";
    Form1->show();
    // A point of a cell gives the board, and there the cell; a point of a
    // column above the board gives the column; the top of "Hilfe" lies above
    // the columns.
    const QPoint inCell = layout::cell(3, 2).center() + origin;
    EXPECT_EQ(frame()->childAt(inCell.x(), inCell.y()), board());
    EXPECT_EQ(board()->childAt(inCell.x(), inCell.y()), board()->child(4 * 8 + 2));
    const QPoint aboveTheBoard = QPoint(layout::columnLeft(3) + 24, 50) + origin;
    EXPECT_EQ(frame()->childAt(aboveTheBoard.x(), aboveTheBoard.y()), of(Form1->columnArea(3)));
    const QPoint onHelp = QPoint(215, 50) + origin;
    EXPECT_EQ(frame()->childAt(onHelp.x(), onHelp.y()), of(Form1->Image21));
}

// The parts of the board, of the help's tab row and of the status line (its
// news) go with their windows: a client that still holds one is told there is
// no such object.
TEST_F(Accessible, PartsGoWithTheirWindows) {
    const std::vector<QAccessible::Id> parts{
        QAccessible::uniqueId(board()->tableInterface()->cellAt(2, 3)),
        QAccessible::uniqueId(of(Form2->TabbedNotebook1->tabBar())->child(1)),
        QAccessible::uniqueId(frame()->child(0)->child(0))};
    for (QAccessible::Id part : parts)
        ASSERT_TRUE(QAccessible::accessibleInterface(part));
    destroyWindows();
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(QAccessible::accessibleInterface(parts[i]), nullptr) << i;
}

// A window is active while it has the focus, itself or by a context menu of
// its own.
TEST_F(Accessible, AWindowIsActiveWhileItOrItsContextMenuHasTheFocus) {
    EXPECT_TRUE(of(Form1)->state().active);
    const auto whileOpen = [] {
        EXPECT_TRUE(of(Form3)->state().active);
        EXPECT_FALSE(of(Form1)->state().active);
        std::unique_ptr<QMenu> menu(Form3->Edit1->createStandardContextMenu());
        menu->popup(Form3->Edit1->mapToGlobal(QPoint(5, 5)));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == menu->windowHandle(); }));
        EXPECT_TRUE(of(Form3)->state().active) << "with its context menu open";
        EXPECT_FALSE(of(Form1)->state().active);
        menu->close();
    };
    ASSERT_EQ(openedBy([] { click(centreOf(Form1->Image20)); }, whileOpen), Form3);
}

TEST_F(Accessible, DialogsAreModalAndHaveTheirTabsSelected) {
    for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
        EXPECT_EQ(of(dialog)->role(), QAccessible::Dialog);
        EXPECT_TRUE(of(dialog)->state().modal) << "hidden, as shown";
    }
    QAccessibleInterface* tabs = of(Form2->TabbedNotebook1->tabBar());
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    EXPECT_EQ(nameOf(tabs).toStdString(), readable::helpPages);
    EXPECT_EQ(tabs->childCount(), 4);
    EXPECT_EQ(tabs->parent(), of(Form2));
    EXPECT_EQ(of(Form2)->indexOfChild(tabs), 0);
    {
        const auto whileOpen = [tabs] {
            EXPECT_TRUE(of(Form2)->state().modal);
            EXPECT_TRUE(tabs->child(0)->state().selected);
            EXPECT_TRUE(tabs->child(1)->state().selectable);
            EXPECT_TRUE(tabs->child(1)->state().focusable);
            EXPECT_FALSE(tabs->child(0)->state().focused) << "OK has the focus";
            // A tab turns its page at its press alone, no other action.
            tabs->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 0);
            tabs->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(Form2->TabbedNotebook1->currentIndex(), 3);
            EXPECT_FALSE(tabs->child(0)->state().selected);
            Form2->TabbedNotebook1->tabBar()->setFocus();
            EXPECT_TRUE(tabs->child(3)->state().focused);
            EXPECT_EQ(tabs->focusChild(), tabs->child(3));
            EXPECT_EQ(nameOf(tabs->child(3)), "MOLVA-Software");
            for (QAccessible::Text none : {QAccessible::Description, QAccessible::Value})
                EXPECT_EQ(tabs->child(3)->text(none), "") << "not its caption";
            EXPECT_EQ(tabs->indexOfChild(tabs->child(2)), 2);
            const QPoint at = tabs->child(1)->rect().center();
            EXPECT_EQ(tabs->childAt(at.x(), at.y()), tabs->child(1));
            // The row spans the notebook's top, above the pages, however
            // little of it the tabs take.
            const QRect notebook = of(Form2->TabbedNotebook1)->rect();
            EXPECT_EQ(tabs->rect(), QRect(notebook.topLeft(), QSize(notebook.width(), 24)));
        };
        ASSERT_EQ(openedBy([] { click(centreOf(Form1->Image21)); }, whileOpen), Form2);
    }
    EXPECT_TRUE(tabs->child(3)->state().selected) << "closed, the page is kept";
    EXPECT_FALSE(tabs->child(3)->state().focused) << "closed, no tab has the focus";
    EXPECT_TRUE(tabs->child(3)->state().invisible);
}

TEST_F(Accessible, ReadOnlyTextCanBeReadAndSelectedButNeverChanged) {
    struct Box {
        QWidget* widget;
        QString name;
        std::function<QString()> shown;
    };
    const Box boxes[] = {
        {Form3->Edit1, "Webadresse", [] { return Form3->Edit1->text(); }},
        {Form3->Edit2, "Rechtsform", [] { return Form3->Edit2->text(); }},
        {Form2->Memo1, "Spielverlauf", [] { return Form2->Memo1->toPlainText(); }},
        {Form2->Memo5, "Bedienung", [] { return Form2->Memo5->toPlainText(); }},
        {Form2->Memo3, "Rechte", [] { return Form2->Memo3->toPlainText(); }},
        {Form2->Memo4, "MOLVA-Software", [] { return Form2->Memo4->toPlainText(); }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(qPrintable(box.name));
        QAccessibleInterface* text = of(box.widget);
        EXPECT_EQ(nameOf(text), box.name);
        EXPECT_EQ(text->role(), QAccessible::EditableText);
        EXPECT_TRUE(text->state().readOnly);
        EXPECT_FALSE(text->state().editable);
        EXPECT_EQ(text->editableTextInterface(), nullptr);
        EXPECT_TRUE(text->state().selectableText);
        EXPECT_EQ(text->childCount(), 0) << "its viewport and scroll bars are not for reading";
        EXPECT_EQ(text->indexOfChild(of(box.widget->window())), -1) << "nothing is its child";
        const QString before = box.shown();
        text->setText(QAccessible::Value, "neu"); // the bridge's way for editing commands
        EXPECT_EQ(box.shown(), before);
        EXPECT_EQ(text->text(QAccessible::Value), before);

        QAccessibleTextInterface* reading = text->textInterface();
        ASSERT_TRUE(reading);
        const int length = int(before.size());
        EXPECT_EQ(reading->characterCount(), length);
        EXPECT_EQ(reading->text(0, length), before);
        reading->setSelection(0, 1, length);
        int start = -1, end = -1;
        reading->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(length > 0 ? 1 : 0, length > 0 ? length : 0));
        EXPECT_EQ(reading->selectionCount(), length > 1 ? 1 : 0);
        // There is one selection at most, and none reads as the empty span at 0.
        start = end = -1;
        reading->selection(1, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, 0)) << "a second selection";
        reading->removeSelection(0);
        EXPECT_EQ(reading->selectionCount(), 0);
        start = end = -1;
        reading->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, 0)) << "no selection";
        reading->attributes(length / 2, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, length)) << "one run over the whole text";
    }
    EXPECT_EQ(of(Form2->Memo3)->text(QAccessible::Description).toStdString(), readable::emptyPage);
    EXPECT_TRUE(of(Form2->Memo1)->state().multiLine);
    EXPECT_EQ(of(Form3->Image1)->text(QAccessible::Name), "Logo MOLVA-Software");
}

// A screen reader reads a box word by word and line by line from wherever its
// caret stands, not from the top each time.
TEST_F(Accessible, BoxesGiveTheWordAndTheLineAtAnyOffset) {
    Form2->show();
    for (ReadOnlyBox* box : {Form2->Memo1, Form2->Memo5, Form2->Memo4}) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        QAccessibleTextInterface* text = of(box)->textInterface();
        const QString all = box->toPlainText();
        const int second = int(all.indexOf(' ')) + 1; // where the second word starts
        ASSERT_GT(second, 0);
        int start = -1, end = -1;
        const QString word =
            text->textAtOffset(second + 1, QAccessible::WordBoundary, &start, &end);
        EXPECT_EQ(start, second);
        EXPECT_EQ(word, all.mid(start, end - start));
        const int last = text->characterCount() - 1;
        const QString line = text->textAtOffset(last, QAccessible::LineBoundary, &start, &end);
        EXPECT_GT(start, 0) << "the last line, not the first";
        EXPECT_FALSE(line.isEmpty());
        EXPECT_EQ(line, all.mid(start, end - start));
    }
}

// Every kind of span at, before and after every offset, and a little
// beyond, comes at once and lies inside the text.
TEST_F(Accessible, EveryTextAnswersEverySpanAtEveryOffset) {
    Form2->show();
    const QAccessible::TextBoundaryType kinds[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    for (QWidget* box : std::initializer_list<QWidget*>{Form3->Edit1, Form3->Edit2, Form2->Memo1,
                                                        Form2->Memo5, Form2->Memo3, Form2->Memo4}) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        QAccessibleTextInterface* text = of(box)->textInterface();
        const int length = text->characterCount();
        const QString all = text->text(0, length);
        using Ask = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                          int*) const;
        for (Ask ask :
             {&QAccessibleTextInterface::textBeforeOffset, &QAccessibleTextInterface::textAtOffset,
              &QAccessibleTextInterface::textAfterOffset}) {
            for (QAccessible::TextBoundaryType kind : kinds) {
                for (int offset = -1; offset <= length + 1; ++offset) {
                    int start = -2, end = -2;
                    const QString said = (text->*ask)(offset, kind, &start, &end);
                    ASSERT_TRUE(0 <= start && start <= end && end <= length)
                        << offset << " kind " << int(kind) << ": " << start << "-" << end;
                    ASSERT_EQ(said, all.mid(start, end - start));
                }
            }
        }
    }
    Form2->hide();
}

// The lowest row of a character's ink (far from the background, which its
// corner shows), within `area` of the drawn widget: its baseline less one.
int lowestInk(const QImage& drawn, const QRect& area) {
    const int background = qGray(drawn.pixel(0, 0));
    int lowest = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(drawn.pixel(x, y)) - background) > 128)
                lowest = y;
    return lowest;
}

// Where the boxes say a character stands is where they draw it, and where the
// toolkit finds it.
TEST_F(Accessible, CharactersAreWhereTheBoxesDrawThem) {
    Form3->show();
    Form2->show();
    Form3->Edit1->deselect(); // its highlight would be taken for ink
    // Characters standing on the baseline ("www.molva", "Die Spieler").
    const std::map<QWidget*, std::vector<int>> onTheBaseline{{Form3->Edit1, {0, 4, 6, 8}},
                                                             {Form2->Memo1, {0, 1, 4, 8}}};
    for (const auto& [box, offsets] : onTheBaseline) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        QAccessibleTextInterface* text = of(box)->textInterface();
        const QImage drawn = box->grab().toImage();
        for (int offset : offsets) {
            const QRect character =
                text->characterRect(offset).translated(-box->mapToGlobal(QPoint(0, 0)));
            EXPECT_EQ(lowestInk(drawn, character) + 1,
                      character.top() + box->fontMetrics().ascent())
                << offset;
        }
    }
    for (QWidget* box :
         {static_cast<QWidget*>(Form3->Edit1), static_cast<QWidget*>(Form2->Memo1)}) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        QAccessibleTextInterface* text = of(box)->textInterface();
        for (int offset : {0, 3, 10, 20}) {
            const QRect character = text->characterRect(offset);
            ASSERT_FALSE(character.isEmpty()) << offset;
            EXPECT_EQ(text->offsetAtPoint(character.center() - QPoint(character.width() / 4, 0)),
                      offset);
        }
        // No place at all beyond either end: a client reads 0, 0, 0, 0.
        EXPECT_EQ(text->characterRect(text->characterCount()), QRect());
        EXPECT_EQ(text->characterRect(-1), QRect());
    }
    // A character selected is highlighted from the left edge of the place the
    // edit gives it.
    QAccessibleTextInterface* address = of(Form3->Edit1)->textInterface();
    for (int offset : {0, 3, 10}) {
        Form3->Edit1->setSelection(offset, 1);
        const QImage drawn = Form3->Edit1->grab().toImage();
        const QRect character =
            address->characterRect(offset).translated(-Form3->Edit1->mapToGlobal(QPoint(0, 0)));
        const QRgb highlight = Form3->Edit1->palette().color(QPalette::Highlight).rgb();
        std::vector<int> lit;
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, character.top()) == highlight)
                lit.push_back(x);
        ASSERT_FALSE(lit.empty()) << offset;
        EXPECT_EQ(lit.front(), character.left()) << offset;
    }
    Form3->Edit1->deselect();
    Form2->hide();
    Form3->hide();
}

} // namespace
