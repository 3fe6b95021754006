// What a client of the accessibility interfaces gets beyond the reading of the
// tree (accessible_test.cpp): what it is told as things change, as a screen
// reader that keeps what it read relies on; what a cell answers to every
// question; where the status line ends. And what a person sees of an edit
// that the focus has left.
#include "support/games.h"
#include "widgets/tabbednotebook.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QImage>
#include <QTabBar>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <vector>

namespace {

QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// One event as the bridge would have sent it on.
struct Told {
    QAccessible::Event type;
    QObject* object; // none for an object only a screen reader sees
    int child;
    QString cellName;     // of a cell, if a cell's name changed
    QAccessible::Id id{}; // of an object made, hidden or gone, as a client holds it
};
std::vector<Told> told;

// The toolkit's events reach this handler on their way to the program's own
// filter and the bridge; as a bridge does, it turns the accessibility on.
class Clients : public WindowTest {
  protected:
    void SetUp() override {
        told.clear();
        passOn = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            Told one{event->type(), event->object(), event->child(), {}, {}};
            if (event->type() == QAccessible::ObjectCreated ||
                event->type() == QAccessible::ObjectDestroyed ||
                event->type() == QAccessible::ObjectHide)
                one.id = event->uniqueId();
            if (!event->object() && event->type() == QAccessible::NameChanged)
                if (QAccessibleInterface* source = event->accessibleInterface();
                    source && source->role() == QAccessible::Cell)
                    one.cellName = source->text(QAccessible::Name);
            told.push_back(one);
            if (passOn)
                passOn(event);
        });
        bridge()->setActive(true);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        bridge()->setActive(false);
        QAccessible::installUpdateHandler(passOn);
    }
    static QPlatformAccessibility* bridge() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static inline QAccessible::UpdateHandler passOn = nullptr;

    // The objects made and told since the last look (the news of moves, one
    // each), by the ids a client holds them by.
    static std::vector<QAccessible::Id> madeSinceLastLook() {
        QCoreApplication::processEvents();
        std::vector<QAccessible::Id> made;
        for (const Told& event : told)
            if (event.type == QAccessible::ObjectCreated && event.id)
                made.push_back(event.id);
        told.clear();
        return made;
    }
    static QStringList cellsTold() {
        QStringList names;
        for (const Told& event : told)
            if (!event.cellName.isEmpty())
                names << event.cellName;
        return names;
    }
    // The main window's status line, its first child, and the last of its news.
    static QAccessibleInterface* statusLine() { return of(Form1)->child(0); }
    static QAccessibleInterface* lastNews() {
        QAccessibleInterface* status = statusLine();
        return status->child(status->childCount() - 1);
    }
    static QAccessibleInterface* board() {
        QAccessibleInterface* frame = of(Form1);
        for (int i = 0; i < frame->childCount(); ++i)
            if (frame->child(i)->role() == QAccessible::Table)
                return frame->child(i);
        return nullptr;
    }
};

// Nothing is told of the cells until a screen reader has looked at the board:
// a client that only listens hears no cell change; once it has read the
// board, it hears each cell that changed, by its new name.
TEST_F(Clients, CellsAreToldOnlyOnceTheBoardWasRead) {
    play({1, 2});
    QCoreApplication::processEvents();
    EXPECT_EQ(cellsTold(), QStringList()) << "heard of cells never read";
    ASSERT_TRUE(board());
    told.clear();
    play({4});
    QCoreApplication::processEvents();
    EXPECT_EQ(cellsTold(), QStringList({"4:Gelb"}));
}

// Turning a page tells that the tab before is no longer selected, so that a
// client that keeps the tabs' states, and reads a tab's state again only when
// told that it changed, sees one tab selected: the current one.
TEST_F(Clients, ATabTurnedLeavesOneTabSelectedForAClientThatKeepsWhatItRead) {
    QTabBar* tabs = Form2->TabbedNotebook1->tabBar();
    openedBy([] { click(centreOf(Form1->Image21)); },
             [&] {
                 QAccessibleInterface* row = of(tabs);
                 std::vector<bool> kept;
                 for (int i = 0; i < row->childCount(); ++i)
                     kept.push_back(row->child(i)->state().selected);
                 tabs->setFocus();
                 // From the first page to the third and back to the second.
                 for (Qt::Key turn : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
                     told.clear();
                     QTest::keyClick(Form2->windowHandle(), turn);
                     for (const Told& event : told)
                         if (event.type == QAccessible::Selection && event.object == tabs &&
                             event.child >= 0 && event.child < int(kept.size()))
                             kept[size_t(event.child)] = row->child(event.child)->state().selected;
                     std::vector<bool> current(kept.size(), false);
                     current[size_t(tabs->currentIndex())] = true;
                     EXPECT_EQ(kept, current) << "on page " << tabs->currentIndex();
                 }
             });
    Form2->TabbedNotebook1->setCurrentIndex(0);
}

// Before any page is turned a client is told of no tab that was selected:
// the first page's tab, selected as the help is made, had none before it.
TEST_F(Clients, NoTabIsToldDeselectedBeforeAnyWas) {
    QTabBar* tabs = Form2->TabbedNotebook1->tabBar();
    QCoreApplication::processEvents();
    for (const Told& event : told) {
        if (event.type == QAccessible::Selection && event.object == tabs) {
            EXPECT_TRUE(event.child >= 0 && event.child < tabs->count()) << event.child;
        }
    }
}

// The row of tabs taking the focus tells its current tab focused, once: a
// screen reader says the tab then, and not again at whatever else the row
// gets while it keeps the focus (the pointer over it, a repaint, a key that
// turns no page).
TEST_F(Clients, TheTabRowTakingTheFocusTellsItsTabOnce) {
    QTabBar* tabs = Form2->TabbedNotebook1->tabBar();
    const auto tabFocusTold = [&] {
        QCoreApplication::processEvents();
        return std::count_if(told.begin(), told.end(), [&](const Told& event) {
            return event.type == QAccessible::Focus && event.object == tabs &&
                   event.child == tabs->currentIndex();
        });
    };
    openedBy([] { click(centreOf(Form1->Image21)); },
             [&] {
                 told.clear();
                 tabs->setFocus();
                 EXPECT_EQ(tabFocusTold(), 1) << "as the row took the focus";
                 QTest::mouseMove(Form2->windowHandle(), tabs->mapTo(Form2, QPoint(20, 10)));
                 QTest::mouseMove(Form2->windowHandle(), tabs->mapTo(Form2, QPoint(60, 10)));
                 tabs->repaint();
                 QTest::keyClick(Form2->windowHandle(), Qt::Key_Left); // on the first page
                 EXPECT_EQ(tabs->currentIndex(), 0);
                 EXPECT_EQ(tabFocusTold(), 1) << "while the row kept the focus";
             });
}

// The news of the moves are objects of their own, made as each comes; beyond
// the last sixteen the oldest is gone, and a client is told so: one that still
// holds it is told there is no such object, one that keeps the status line's
// children drops it, and the program does not grow move by move.
TEST_F(Clients, TheOldestNewsBeyondThoseKeptIsGone) {
    ASSERT_TRUE(board()); // read, as a screen reader reads it
    std::vector<QAccessible::Id> made, toldGone;
    for (int column : {1, 2, 1, 2, 1, 2, 3, 4, 3, 4, 3, 4, 5, 6, 5, 6, 5, 6}) {
        play({column});
        QCoreApplication::processEvents();
        for (const Told& event : told)
            if (event.type == QAccessible::ObjectDestroyed)
                toldGone.push_back(event.id);
        const auto news = madeSinceLastLook();
        made.insert(made.end(), news.begin(), news.end());
    }
    ASSERT_EQ(made.size(), 18u);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(QAccessible::accessibleInterface(made[i]) != nullptr, i >= 2) << "news " << i;
    std::erase_if(toldGone, [&](QAccessible::Id id) { // of other objects than news
        return std::find(made.begin(), made.end(), id) == made.end();
    });
    EXPECT_EQ(toldGone, std::vector<QAccessible::Id>(made.begin(), made.begin() + 2));
}

// Of the news a status line keeps, only the last shows, and only while its
// window does: the one before is hidden as the next comes, and a client is
// told so.
TEST_F(Clients, OnlyTheLastNewsShows) {
    QAccessibleInterface* status = statusLine();
    ASSERT_EQ(status->role(), QAccessible::StatusBar);
    for (int column : {1, 2, 3}) {
        SCOPED_TRACE(column);
        QAccessibleInterface* before = lastNews();
        told.clear();
        play({column});
        QCoreApplication::processEvents();
        std::vector<int> showing;
        for (int i = 0; i < status->childCount(); ++i)
            if (!status->child(i)->state().invisible)
                showing.push_back(i);
        EXPECT_EQ(showing, std::vector<int>{status->childCount() - 1});
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const Told& event) {
            return event.type == QAccessible::ObjectHide &&
                   event.id == QAccessible::uniqueId(before);
        })) << "the news before is not told hidden";
    }
    // Nor does the last show while its window does not, as the program ends.
    Form1->hide();
    EXPECT_TRUE(lastNews()->state().invisible);
}

// A screen reader that comes after some news was told, and reads the status
// line for the first time, finds the last of it there.
TEST_F(Clients, AStatusLineFirstReadLateHoldsTheLastNews) {
    bridge()->setActive(false);
    play(games::quickWin);
    click(inColumn(5)); // refused aloud, with nobody listening
    bridge()->setActive(true);
    ASSERT_EQ(statusLine()->role(), QAccessible::StatusBar);
    ASSERT_GT(statusLine()->childCount(), 0);
    EXPECT_EQ(lastNews()->text(QAccessible::Name),
              "Das Spiel ist aus. Neues Spiel beginnt ein neues.");
}

// The two buttons beyond the edge describe themselves by the last news, as
// the focus on them reads it: a client that keeps what it read is told of
// the new description with each move.
TEST_F(Clients, TheButtonsBeyondTheEdgeTellTheirNewDescriptionWithEachMove) {
    play({3});
    QCoreApplication::processEvents();
    told.clear();
    play({4});
    QCoreApplication::processEvents();
    for (QObject* button :
         {static_cast<QObject*>(Form1->check), static_cast<QObject*>(Form1->win)}) {
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [&](const Told& event) {
                                    return event.type == QAccessible::DescriptionChanged &&
                                           event.object == button;
                                }),
                  1)
            << qPrintable(button->objectName());
        EXPECT_EQ(of(button)->text(QAccessible::Description).toStdString(),
                  "Blau in Spalte 4, Reihe 1. Spieler 1 (Gelb) ist am Zug.");
    }
}

// At rest, a left click on a column is refused aloud: the news says how to
// start anew. A right click is no click there either, and tells nothing.
TEST_F(Clients, AtRestOnlyALeftClickOnAColumnIsToldAsRefused) {
    play(games::quickWin);
    madeSinceLastLook();
    click(inColumn(5), Qt::RightButton);
    EXPECT_EQ(madeSinceLastLook().size(), 0u) << "a right click";
    click(inColumn(5));
    EXPECT_EQ(madeSinceLastLook().size(), 1u) << "a left click";
}

// A cell has a name and a description, its place; every other text a client
// may ask for is empty, the key binding of its press action among them (the
// bridge gives the accelerator text for it).
TEST_F(Clients, ACellAnswersItsNameAndPlaceAndNothingElse) {
    QAccessibleInterface* table = board();
    ASSERT_TRUE(table);
    const QAccessible::Text others[] = {QAccessible::Value, QAccessible::Help,
                                        QAccessible::Accelerator, QAccessible::DebugDescription};
    for (int i = 0; i < 48; ++i) {
        QAccessibleInterface* cell = table->child(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(cell->text(QAccessible::Description).isEmpty());
        for (QAccessible::Text which : others)
            EXPECT_EQ(cell->text(which), "") << "text " << int(which);
        ASSERT_TRUE(cell->actionInterface());
        EXPECT_EQ(cell->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
                  QStringList());
    }
}

// The status line covers the strip of the command pictures above the board,
// to its last row of pixels and not one beyond.
TEST_F(Clients, TheStatusLineCoversTheStripAboveTheBoard) {
    QAccessibleInterface* status = statusLine();
    ASSERT_EQ(status->role(), QAccessible::StatusBar);
    const QPoint origin = Form1->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(status->rect(), QRect(origin, QSize(Form1->width(), 48)));
    const QPoint lastRow = origin + QPoint(5, 47), below = origin + QPoint(5, 48);
    EXPECT_EQ(of(Form1)->childAt(lastRow.x(), lastRow.y()), status);
    EXPECT_NE(of(Form1)->childAt(below.x(), below.y()), status);
}

// Whether any pixel of the edit, as drawn now, is in a highlight colour.
bool showsHighlightedText(QWidget* edit) {
    const QImage drawn = edit->grab().toImage();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QRgb highlight = edit->palette().color(group, QPalette::Highlight).rgb();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) == highlight)
                    return true;
    }
    return false;
}

// The focus arriving in an edit selects its text; leaving it, the selection
// goes: only the edit that has the focus shows highlighted text.
TEST_F(Clients, AnEditTheFocusLeftShowsNoSelection) {
    openedBy([] { click(centreOf(Form1->Image20)); },
             [] {
                 QTest::keyClick(Form3->windowHandle(), Qt::Key_Tab);
                 ASSERT_EQ(QApplication::focusWidget(), Form3->Edit1);
                 EXPECT_TRUE(showsHighlightedText(Form3->Edit1)) << "the arriving selection";
                 QTest::keyClick(Form3->windowHandle(), Qt::Key_Tab);
                 ASSERT_EQ(QApplication::focusWidget(), Form3->Edit2);
                 EXPECT_FALSE(showsHighlightedText(Form3->Edit1)) << "the address, left";
                 EXPECT_EQ(Form3->Edit1->selectedText(), "");
                 EXPECT_TRUE(showsHighlightedText(Form3->Edit2));
             });
}

} // namespace
