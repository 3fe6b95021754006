// The game as a screen reader meets it: the built program on a real AT-SPI
// bus, read and played only through its accessibility tree, as Orca reads it.
#include "atspi.h"
#include "support/desktop.h"
#include "support/games.h"
#include "support/readable.h"
#include "support/xmain.h"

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

AtspiRole roleOf(readable::Role role) {
    const AtspiRole roles[] = {
        ATSPI_ROLE_STATUS_BAR, ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TABLE, ATSPI_ROLE_PAGE_TAB_LIST,
        ATSPI_ROLE_TEXT,       ATSPI_ROLE_LABEL,       ATSPI_ROLE_IMAGE,
    }; // in the order of readable::Role
    return roles[int(role)];
}

// What the board holds, kept by the test from the moves it makes: each cell's
// colour, "" for none.
struct Board {
    std::map<std::pair<int, int>, std::string> colour;
    int fill[9] = {};
    int toMove = 1;

    // The cell a ball dropped into `column` lands on; the turn passes.
    std::pair<int, int> drop(int column) {
        const std::pair<int, int> cell{column, ++fill[column]};
        colour[cell] = toMove == 1 ? "Gelb" : "Blau";
        toMove = 3 - toMove;
        return cell;
    }
    std::string news(int column, int row) const {
        return colour.at({column, row}) + " in " + place(column, row) + ". " + turnOf(toMove) + ".";
    }
};

class ScreenReader : public ::testing::Test {
  protected:
    void SetUp() override {
        connectToAccessibilityBus();
        game_ = Child({ZARVEL_BINARY}, session->display());
        // Ready once the main window holds its controls and has the focus.
        ASSERT_TRUE(pumpUntil([&] {
            application_ = applicationOf(game_.pid());
            frame_ = application_.find(mainTitle, ATSPI_ROLE_FRAME);
            return frame_.children().size() == 16 && frame_.is(ATSPI_STATE_ACTIVE);
        })) << "the game's frame never came up with its 16 objects";
        // The objects stay; what they say is asked for afresh at every read.
        for (const Node& child : frame_.children())
            byName_[child.name()] = child;
        status_ = frame_.children().front();
        cells_ = board().children();
    }
    void TearDown() override {
        game_.kill();
        ASSERT_FALSE(game_.dumpedCore());
    }

    Node child(const std::string& name) const {
        const auto found = byName_.find(name);
        return found == byName_.end() ? Node() : found->second;
    }
    Node column(int number) const { return child("Spalte " + std::to_string(number)); }
    Node command(const std::string& name) const { return child(name); }
    Node board() const { return child("Spielbrett"); }
    const Node& status() const { return status_; }
    // Row 1 is the bottom row; the table lists its rows from the top.
    const Node& cell(int column, int row) const { return cells_.at((6 - row) * 8 + column - 1); }

    // Every cell says what the board holds; at the end of a game, `won` are
    // the cells of the winning line and every other ball is darkened.
    void expectBoard(const Board& expected,
                     const std::vector<std::pair<int, int>>& won = {}) const {
        const bool ended = !won.empty();
        for (int c = 1; c <= 8; ++c) {
            for (int r = 1; r <= 6; ++r) {
                const auto at = expected.colour.find({c, r});
                std::string says = place(c, r) + ": ";
                if (at == expected.colour.end())
                    says += "leer";
                else if (!ended)
                    says += at->second;
                else if (std::find(won.begin(), won.end(), std::pair{c, r}) != won.end())
                    says += at->second + ", Gewinnreihe";
                else
                    says += at->second + ", abgedunkelt";
                EXPECT_EQ(cell(c, r).name(), says);
            }
        }
    }

    // Presses a button and waits for the news that a screen reader speaks.
    ::testing::AssertionResult pressHearing(const Node& button, const std::string& news) {
        heard_.forget();
        if (!button.press())
            return ::testing::AssertionFailure() << button.name() << " has no press action";
        if (pumpUntil([&] { return heardNews() == news; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "after pressing " << button.name() << ", heard \"" << heardNews() << "\"";
    }
    // The notifications heard since the last press, one after the other.
    std::string heardNews() const {
        std::string all;
        for (const Listener::Heard& event : heard_.heard())
            if (event.role == ATSPI_ROLE_NOTIFICATION && event.detail1 == 1)
                all += (all.empty() ? "" : " | ") + event.source;
        return all;
    }
    // Plays a move and checks what is heard and what the tree says after it.
    void move(Board& expected, int columnNumber) {
        const auto [c, r] = expected.drop(columnNumber);
        ASSERT_TRUE(pressHearing(column(columnNumber), expected.news(c, r)));
        EXPECT_EQ(status().name(), turnOf(expected.toMove));
        EXPECT_EQ(cell(c, r).name(), place(c, r) + ": " + expected.colour.at({c, r}));
    }

    // The window of the program with this title, as the tree shows it.
    Node window(const std::string& title) const {
        for (const Node& w : application_.children())
            if (w.name() == title)
                return w;
        return {};
    }
    ::testing::AssertionResult opens(const std::string& command, const std::string& title) {
        if (!this->command(command).press())
            return ::testing::AssertionFailure() << command << " has no press action";
        if (pumpUntil([&] {
                const Node dialog = window(title);
                return dialog.is(ATSPI_STATE_SHOWING) && dialog.is(ATSPI_STATE_ACTIVE);
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title << " did not open by " << command;
    }
    ::testing::AssertionResult closes(const std::string& title) {
        const Node dialog = window(title);
        if (!dialog.find("OK", ATSPI_ROLE_PUSH_BUTTON).press())
            return ::testing::AssertionFailure() << title << "'s OK cannot be pressed";
        if (pumpUntil(
                [&] { return !dialog.is(ATSPI_STATE_SHOWING) && frame_.is(ATSPI_STATE_ACTIVE); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title << " did not close";
    }

    Child game_;
    Node application_, frame_, status_;
    std::map<std::string, Node> byName_; // the frame's children
    std::vector<Node> cells_;
    Listener heard_{{"object:state-changed:showing"}};
};

// Every object that shows has a name, all the way down.
void expectNamedWhereShowing(const Node& node, const std::string& path) {
    for (const Node& child : node.children()) {
        const std::string at = path + "/" + child.name();
        if (child.is(ATSPI_STATE_SHOWING)) {
            EXPECT_FALSE(child.name().empty()) << "an unnamed object shows under " << path;
        }
        expectNamedWhereShowing(child, at);
    }
}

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
    EXPECT_EQ(board().children().size(), 48u);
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
        EXPECT_TRUE(column(n).actions().empty()) << n;
    }
    // Nothing a screen reader does drops a ball now: the first news after
    // trying is that of the new game.
    column(3).press();
    board().cellAt(5, 2).press();
    ASSERT_TRUE(pressHearing(command("Neues Spiel"), turnOf(1) + "."));
    expected = Board{};
    expectBoard(expected);
    EXPECT_EQ(status().name(), turnOf(1));

    // A full column takes nothing and keeps the turn; pressing a cell drops
    // into its column.
    for (int i = 0; i < 6; ++i)
        move(expected, 3);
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
    EXPECT_EQ(cell(5, 1).name(), place(5, 1) + ": Gelb, abgedunkelt");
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
    EXPECT_FALSE(help.is(ATSPI_STATE_MODAL));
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
    EXPECT_FALSE(info.is(ATSPI_STATE_MODAL));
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
