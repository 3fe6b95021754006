// The game as a screen reader meets it: the built program on a real AT-SPI
// bus, read and played only through its accessibility tree, as Orca reads it.
#include "fixture.h"
#include "support/games.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using desktop::helpTitle;
using desktop::infoTitle;
using desktop::mainTitle;
using readable::checkName;
using readable::place;
using readable::turnOf;
using readable::winName;

TEST_F(ScreenReader, FindsTheWindowAndEverythingInIt) {
    EXPECT_EQ(application_.children().size(), 1u) << "a dialog enters the tree when first opened";
    const std::vector<readable::Child> inReadingOrder = readable::mainWindowAtStart();
    const std::vector<Node> children = frame_.children();
    ASSERT_EQ(children.size(), inReadingOrder.size());
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].role(), roleOf(inReadingOrder[i].role)) << i;
        EXPECT_EQ(children[i].name(), inReadingOrder[i].name) << i;
    }
    expectNamedWhereShowing(application_, "");

    // The columns, left to right, each over its own six cells; pressed, not
    // reached by Tab.
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const QRect area = column(c).extents();
        EXPECT_EQ(area.size(), QSize(49, 297));
        if (c > 1) {
            EXPECT_EQ(area.left() - column(c - 1).extents().left(), 56);
        }
        EXPECT_EQ(column(c).actions(), std::vector<std::string>{"Press"});
        EXPECT_FALSE(column(c).is(ATSPI_STATE_FOCUSABLE));
        EXPECT_TRUE(column(c).is(ATSPI_STATE_SHOWING));
        for (int r = 1; r <= 6; ++r)
            EXPECT_TRUE(area.contains(cell(c, r).extents())) << "row " << r;
    }

    // The board: six rows by eight columns, the top row first.
    ASSERT_EQ(board().rows(), 6);
    ASSERT_EQ(board().columns(), 8);
    ASSERT_EQ(board().children().size(), 48u + 6u) << "the cells, then the rows' headers";
    for (int r = 1; r <= 6; ++r) {
        const Node header = board().children()[size_t(48 + 6 - r)];
        EXPECT_EQ(header.role(), ATSPI_ROLE_TABLE_ROW_HEADER);
        EXPECT_EQ(header.name(), "Reihe " + std::to_string(r));
        EXPECT_EQ(header.extents().top(), cell(1, r).extents().top());
        EXPECT_EQ(header.extents().right() + 1, cell(1, r).extents().left());
        EXPECT_EQ(cell(4, r).description(), place(4, r));
    }
    EXPECT_EQ(board().rowDescription(0), "Reihe 6");
    EXPECT_EQ(board().rowDescription(5), "Reihe 1");
    EXPECT_EQ(board().columnDescription(2), "Spalte 3");
    expectBoard(Board{});
    EXPECT_EQ(cell(1, 1).extents().top() - cell(1, 2).extents().top(), 48);
    EXPECT_EQ(cell(1, 1).extents().size(), QSize(47, 47));

    for (const auto& [name, whatItDoes] : readable::commands) {
        EXPECT_EQ(command(name).description(), whatItDoes);
        EXPECT_EQ(command(name).actions(), std::vector<std::string>{"Press"});
    }

    // The buttons beyond the window's edge never show; they hold the focus,
    // and describe the state of the game.
    for (const std::string& name : {checkName, winName}) {
        SCOPED_TRACE(name);
        const Node button = child(name);
        EXPECT_FALSE(button.is(ATSPI_STATE_SHOWING));
        EXPECT_FALSE(button.is(ATSPI_STATE_VISIBLE));
        EXPECT_TRUE(button.is(ATSPI_STATE_FOCUSABLE));
        EXPECT_EQ(button.description(), turnOf(1) + ".");
    }
    EXPECT_TRUE(child(checkName).is(ATSPI_STATE_FOCUSED));
}

TEST_F(ScreenReader, PlaysWholeGamesThroughTheTree) {
    // Read once, the columns' states are kept in the cache until told.
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(column(n).is(ATSPI_STATE_SENSITIVE)) << n;
    Board expected;
    for (int c : games::quickWinBarOne)
        move(expected, c);
    expectBoard(expected);

    // The winning ball: the news and the status say who won, with which cells.
    const auto [c, r] = expected.drop(1);
    const std::string won = "Spieler 1 (Gelb) hat gewonnen mit " + place(1, 1) + "; " +
                            place(1, 2) + "; " + place(1, 3) + " und " + place(1, 4);
    ASSERT_TRUE(pressHearing(column(1), "Gelb in " + place(c, r) + ". " + won + "."));
    EXPECT_EQ(status().name(), won);
    expectBoard(expected, {{1, 1}, {1, 2}, {1, 3}, {1, 4}});
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(column(n).is(ATSPI_STATE_SENSITIVE)) << n;
        EXPECT_EQ(column(n).actions(), std::vector<std::string>{"Press"}) << n;
    }
    // Nothing a screen reader does drops a ball now, and it hears why.
    const std::string atRest = "Das Spiel ist aus. Neues Spiel beginnt ein neues.";
    ASSERT_TRUE(pressHearing(column(3), atRest));
    ASSERT_TRUE(pressHearing(board().cellAt(5, 2), atRest));
    heard_.forget();
    const QPoint onColumn6 = column(6).extents().center();
    session->x({"xdotool", "mousemove", std::to_string(onColumn6.x()),
                std::to_string(onColumn6.y()), "click", "1"});
    ASSERT_TRUE(pumpUntil([&] { return heardNews() == atRest; })) << "a click: " << heardNews();
    expectBoard(expected, {{1, 1}, {1, 2}, {1, 3}, {1, 4}});
    ASSERT_TRUE(pressHearing(command("Neues Spiel"), turnOf(1) + "."));
    expected = Board{};
    expectBoard(expected);
    EXPECT_EQ(status().name(), turnOf(1));

    // A full column takes nothing and keeps the turn; pressing a cell drops
    // into its column.
    for (int i = 0; i < 6; ++i)
        move(expected, 3);
    EXPECT_EQ(column(3).name(), "Spalte 3, voll");
    EXPECT_EQ(column(4).name(), "Spalte 4");
    ASSERT_TRUE(pressHearing(column(3), "Spalte 3 ist voll. " + turnOf(1) + "."));
    ASSERT_TRUE(
        pressHearing(board().cellAt(0, 6), "Gelb in " + place(7, 1) + ". " + turnOf(2) + "."));
    expected.drop(7);

    // A whole game with no winner, and the board full.
    ASSERT_TRUE(pressHearing(command("Neues Spiel"), turnOf(1) + "."));
    expected = Board{};
    const std::vector<int> allButLast(games::drawn.begin(), games::drawn.end() - 1);
    for (int n : allButLast)
        move(expected, n);
    const auto [lastColumn, lastRow] = expected.drop(games::drawn.back());
    const std::string full = "Das Brett ist voll, niemand hat gewonnen";
    ASSERT_TRUE(pressHearing(column(lastColumn),
                             "Blau in " + place(lastColumn, lastRow) + ". " + full + "."));
    EXPECT_EQ(status().name(), full);
    expectBoard(expected);
    ASSERT_TRUE(pressHearing(column(1), "Spalte 1 ist voll. " + full + "."));

    // The button beyond the edge ends a game with no winner.
    ASSERT_TRUE(pressHearing(command("Neues Spiel"), turnOf(1) + "."));
    move(expected = Board{}, 5);
    ASSERT_TRUE(pressHearing(child(winName), "Das Spiel ist zu Ende, ohne Sieger."));
    EXPECT_EQ(cell(5, 1).name(), cellName(5, "Gelb,abgedunkelt"));
    EXPECT_EQ(column(3).name(), "Spalte 3");
}

TEST_F(ScreenReader, ReadsTheDialogsAndClosesThem) {
    ASSERT_TRUE(opens("Hilfe", helpTitle));
    const Node help = window(helpTitle);
    EXPECT_EQ(help.role(), ATSPI_ROLE_DIALOG);
    EXPECT_TRUE(help.is(ATSPI_STATE_MODAL));
    const std::vector<Node> parts = help.children();
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0].role(), ATSPI_ROLE_PAGE_TAB_LIST);
    EXPECT_EQ(parts[0].name(), readable::helpPages);
    const std::vector<std::string>& pages = readable::pages;
    const std::vector<Node> tabs = parts[0].children();
    ASSERT_EQ(tabs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(pages[i]);
        EXPECT_EQ(tabs[i].role(), ATSPI_ROLE_PAGE_TAB);
        EXPECT_EQ(tabs[i].name(), pages[i]);
        EXPECT_EQ(tabs[i].is(ATSPI_STATE_SELECTED), i == 0);
        EXPECT_FALSE(tabs[i].is(ATSPI_STATE_FOCUSED)) << "OK has the focus";
        EXPECT_EQ(parts[1 + i].role(), ATSPI_ROLE_TEXT);
        EXPECT_EQ(parts[1 + i].name(), pages[i]) << "each box is named after its page";
        EXPECT_TRUE(parts[1 + i].is(ATSPI_STATE_READ_ONLY));
        EXPECT_EQ(parts[1 + i].is(ATSPI_STATE_SHOWING), i == 0);
    }
    EXPECT_EQ(parts[1].text().rfind("Die Spieler werfen abwechselnd", 0), 0u) << parts[1].text();
    EXPECT_EQ(parts[3].text(), "\n\n");
    EXPECT_EQ(parts[3].description(), readable::emptyPage);
    EXPECT_TRUE(parts[5].is(ATSPI_STATE_FOCUSED)) << "OK";
    expectNamedWhereShowing(help, helpTitle);

    ASSERT_TRUE(tabs[2].press());
    ASSERT_TRUE(pumpUntil([&] { return tabs[2].is(ATSPI_STATE_SELECTED); }));
    EXPECT_FALSE(tabs[0].is(ATSPI_STATE_SELECTED));
    EXPECT_TRUE(parts[3].is(ATSPI_STATE_SHOWING));
    EXPECT_FALSE(parts[1].is(ATSPI_STATE_SHOWING));
    {
        // A screen reader speaks the object that a focus event comes from:
        // the current tab, not only the row of tabs.
        Listener focus{{"object:state-changed:focused"}};
        session->x({"xdotool", "key", "Tab"}); // from OK to the tabs
        ASSERT_TRUE(pumpUntil([&] { return tabs[2].is(ATSPI_STATE_FOCUSED); }));
        EXPECT_FALSE(tabs[0].is(ATSPI_STATE_FOCUSED));
        EXPECT_TRUE(pumpUntil([&] {
            return focus.heardFrom("object:state-changed:focused", "Rechte");
        })) << "no focus event from the tab";
    }
    session->x({"xdotool", "key", "Tab"}); // to the text of the page
    ASSERT_TRUE(pumpUntil([&] { return parts[3].is(ATSPI_STATE_FOCUSED); }));
    EXPECT_FALSE(tabs[2].is(ATSPI_STATE_FOCUSED)) << "still focused with the text box";
    EXPECT_TRUE(tabs[2].is(ATSPI_STATE_SELECTED));
    ASSERT_TRUE(closes(helpTitle));
    EXPECT_FALSE(tabs[2].is(ATSPI_STATE_FOCUSED)) << "the dialog is hidden";
    EXPECT_TRUE(tabs[2].is(ATSPI_STATE_SELECTED)) << "the page is kept";

    ASSERT_TRUE(opens("Info", infoTitle));
    const Node info = window(infoTitle);
    EXPECT_EQ(info.role(), ATSPI_ROLE_DIALOG);
    EXPECT_TRUE(info.is(ATSPI_STATE_MODAL));
    const std::vector<readable::Child>& fromTheTop = readable::infoFromTheTop;
    const std::vector<Node> shown = info.children();
    expectNamedWhereShowing(info, infoTitle);
    ASSERT_EQ(shown.size(), fromTheTop.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].role(), roleOf(fromTheTop[i].role)) << i;
        EXPECT_EQ(shown[i].name(), fromTheTop[i].name) << i;
        if (!fromTheTop[i].text.empty()) {
            EXPECT_EQ(shown[i].text(), fromTheTop[i].text);
        }
    }
    // Arriving by Tab, each edit has its whole text selected, in one run of
    // attributes: a screen reader reads it to its last letter.
    for (const Node& edit : {shown[4], shown[3]}) {
        SCOPED_TRACE(edit.name());
        session->x({"xdotool", "key", "Tab"});
        ASSERT_TRUE(pumpUntil([&] { return edit.is(ATSPI_STATE_FOCUSED); }));
        const int length = int(edit.text().size());
        EXPECT_EQ(edit.selection(), std::pair(0, length));
        for (int offset : {0, length - 1})
            EXPECT_EQ(edit.attributeRun(offset), std::pair(0, length)) << offset;
    }
    ASSERT_TRUE(closes(infoTitle));
}

// A screen reader's editing commands change no read-only box, neither in the
// tree nor on the screen, whichever way they are sent.
class ReadOnlyText : public ScreenReader {
  protected:
    static void tryToChange(const Node& box) {
        SCOPED_TRACE(box.name());
        EXPECT_FALSE(box.offersEditableText());
        const std::string before = box.text();
        // Sent all the same, as a careless or hostile client may.
        auto* editable = ATSPI_EDITABLE_TEXT(box.get());
        GError* error = nullptr;
        atspi_editable_text_insert_text(editable, 0, "XX", 2, &error);
        atspi_editable_text_delete_text(editable, 0, 3, &error);
        atspi_editable_text_set_text_contents(editable, "neu", &error);
        atspi_editable_text_cut_text(editable, 0, 2, &error);
        atspi_editable_text_copy_text(editable, 0, 2, &error);
        atspi_editable_text_paste_text(editable, 1, &error);
        if (error)
            g_error_free(error);
        EXPECT_EQ(box.text(), before);
    }
    // The dialog's client area as it shows once it has shown a while.
    static QImage settled(const std::string& title, const QImage& unlike = {}) {
        XWindow shown;
        QImage last;
        pumpUntil([&] {
            if (!findWindow(*session, title, shown, 1))
                return false;
            const QImage now = session->screenshot().copy(shown.client);
            const bool same = now == last && now != unlike;
            last = now;
            return same;
        });
        return last;
    }
    static ::testing::AssertionResult becomes(const std::string& title, const QImage& expected) {
        XWindow shown;
        if (pumpUntil([&] {
                return findWindow(*session, title, shown, 1) &&
                       session->screenshot().copy(shown.client) == expected;
            }))
            return ::testing::AssertionSuccess();
        session->screenshot().copy(shown.client).save(E2E_SHOTS "/read-only-changed.png");
        return ::testing::AssertionFailure()
               << title << " looks changed: " E2E_SHOTS "/read-only-changed.png";
    }
};

TEST_F(ReadOnlyText, InTheInfoDialog) {
    ASSERT_TRUE(opens("Info", infoTitle));
    const QImage before = settled(infoTitle);
    for (const char* name : {"Webadresse", "Rechtsform"})
        tryToChange(window(infoTitle).find(name, ATSPI_ROLE_TEXT));
    ASSERT_TRUE(closes(infoTitle));
    ASSERT_TRUE(opens("Info", infoTitle));
    EXPECT_TRUE(becomes(infoTitle, before)) << "opened again";
}

TEST_F(ReadOnlyText, InTheHelpDialog) {
    ASSERT_TRUE(opens("Hilfe", helpTitle));
    const std::vector<Node> tabs = window(helpTitle).children().front().children();
    std::vector<QImage> pages{settled(helpTitle)};
    for (int i = 1; i < 4; ++i) {
        tabs[i].press();
        pages.push_back(settled(helpTitle, pages.back()));
    }
    for (const std::string& name : readable::pages)
        tryToChange(window(helpTitle).find(name, ATSPI_ROLE_TEXT));
    ASSERT_TRUE(closes(helpTitle));
    ASSERT_TRUE(opens("Hilfe", helpTitle));
    for (int i : {3, 0, 1, 2}) {
        tabs[i].press();
        EXPECT_TRUE(becomes(helpTitle, pages[i])) << "page " << i + 1;
    }
}

} // namespace
