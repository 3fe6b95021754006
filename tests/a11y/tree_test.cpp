// What no client can do to the game through its tree: find it inconsistent,
// hang it, crash it, change a read-only text, or miss a move; and what a
// screen reader hears only once.
#include "fixture.h"
#include "support/games.h"
#include "version.h"

#include <QPoint>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using readable::place;
using readable::turnOf;

// Every object that a client can reach from the application, depth first.
void walk(const Node& node, const std::function<void(const Node&, const Node&, int)>& visit) {
    const int count = node.childCount();
    for (int i = 0; i < count; ++i) {
        const Node child = node.child(i);
        visit(node, child, i);
        walk(child, visit);
    }
}

bool contains(const QRect& outer, const QRect& inner) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

class Tree : public ScreenReader {
  protected:
    // Opens both dialogs once, so that they are in the tree, and closes them.
    void openTheDialogs() {
        for (const auto& [command, title] :
             {std::pair{"Hilfe", desktop::helpTitle}, std::pair{"Info", desktop::infoTitle}}) {
            ASSERT_TRUE(opens(command, title));
            ASSERT_TRUE(closes(title));
        }
    }
    // The game still answers, at once.
    bool answers() const { return frame_.name() == desktop::mainTitle && board().rows() == 6; }
};

// Parent and child agree both ways, a point of a child finds it, and every
// shown child lies within its parent; asking outside the children, or
// outside a table's rows and columns or an object's actions, gives nothing.
TEST_F(Tree, EveryObjectAgreesWithItsParent) {
    openTheDialogs();
    ASSERT_TRUE(opens("Hilfe", desktop::helpTitle)); // a dialog showing, as the main window
    int objects = 0;
    walk(application_, [&](const Node& parent, const Node& child, int index) {
        ++objects;
        const std::string where =
            parent.name() + " / " + std::to_string(index) + " " + child.name();
        ASSERT_TRUE(child) << where;
        EXPECT_EQ(child.parent().get(), parent.get()) << where;
        EXPECT_EQ(child.indexInParent(), index) << where;
        if (parent.get() == application_.get() || !child.is(ATSPI_STATE_SHOWING))
            return;
        const QRect area = child.extents();
        if (area.isEmpty())
            return; // the news, which has no place
        EXPECT_TRUE(contains(parent.extents(), area))
            << where << ": " << ::testing::PrintToString(area) << " outside "
            << ::testing::PrintToString(parent.extents());
        // What lies at its centre is it or within it, or within one listed
        // after it that lies over it.
        const Node found = parent.accessibleAt(area.center());
        Node among = found;
        while (among && among.parent().get() != parent.get())
            among = among.parent();
        const int at = among.indexInParent();
        EXPECT_TRUE(at == index || (at > index && among.extents().contains(area.center())))
            << where << " found " << found.name();
        // Where one listed after it lies over it, the point is not its own.
        EXPECT_EQ(child.contains(area.center()), at == index) << where;
    });
    EXPECT_GT(objects, 16 + 54 + 6 + 6);
    walk(application_, [](const Node&, const Node& child, int) {
        EXPECT_FALSE(child.child(-1)) << child.name();
        EXPECT_FALSE(child.child(child.childCount())) << child.name();
        EXPECT_EQ(child.answersOutside(), std::vector<std::string>{}) << child.name();
    });
    EXPECT_TRUE(answers());
}

// Every text answers every kind of span at, before and after every offset,
// and beyond both ends, at once and within the text; the characters beyond
// the text have no place.
TEST_F(Tree, EveryTextAnswersEverySpanAtOnce) {
    openTheDialogs();
    std::vector<Node> texts;
    walk(application_, [&](const Node&, const Node& child, int) {
        if (child.characterCount() >= 0)
            texts.push_back(child);
    });
    ASSERT_EQ(texts.size(), 6u) << "four help pages and two edits";
    const AtspiTextBoundaryType kinds[] = {
        ATSPI_TEXT_BOUNDARY_CHAR,         ATSPI_TEXT_BOUNDARY_WORD_START,
        ATSPI_TEXT_BOUNDARY_WORD_END,     ATSPI_TEXT_BOUNDARY_SENTENCE_START,
        ATSPI_TEXT_BOUNDARY_SENTENCE_END, ATSPI_TEXT_BOUNDARY_LINE_START,
        ATSPI_TEXT_BOUNDARY_LINE_END};
    for (const Node& text : texts) {
        SCOPED_TRACE(text.name());
        const std::string all = text.text();
        const int length = text.characterCount();
        for (Node::Whence whence : {Node::Whence::before, Node::Whence::at, Node::Whence::after})
            for (AtspiTextBoundaryType kind : kinds)
                for (int offset = -1; offset <= length + 1; ++offset) {
                    const Node::Span span = text.textSpan(offset, kind, whence);
                    ASSERT_TRUE(0 <= span.start && span.start <= span.end && span.end <= length)
                        << "offset " << offset << ", kind " << kind << ", whence " << int(whence)
                        << ": " << span.text << " " << span.start << "-" << span.end;
                }
        for (int offset : {-1, length, length + 1})
            EXPECT_TRUE(text.characterExtents(offset).isEmpty()) << offset;
    }
    EXPECT_TRUE(answers());
}

// Where the caret stops as Ctrl+Right and Ctrl+Left move it by a word, the
// word a screen reader reads there begins, in every text: each word the text
// tells of, one after the other, is one step of the caret, both ways.
class Words : public Tree {
  protected:
    void expectWordsWhereTheCaretStops(const Node& text, const char* home) {
        SCOPED_TRACE(text.name());
        ASSERT_TRUE(pumpUntil([&] { return text.is(ATSPI_STATE_FOCUSED); }));
        session->x({"xdotool", "key", home});
        ASSERT_TRUE(pumpUntil([&] { return text.caretOffset() == 0; }));
        const int length = text.characterCount();
        std::vector<int> words{0};
        for (;;) {
            const Node::Span next =
                text.textSpan(words.back(), ATSPI_TEXT_BOUNDARY_WORD_START, Node::Whence::after);
            if (next.start <= words.back() || next.start >= length)
                break;
            words.push_back(next.start);
        }
        if (words.back() != length)
            words.push_back(length); // the last step goes to the end
        for (const char* key : {"ctrl+Right", "ctrl+Left"}) {
            SCOPED_TRACE(key);
            const int from = text.caretOffset();
            Listener caret{{"object:text-caret-moved"}};
            std::vector<std::string> keys{"xdotool", "key"};
            keys.insert(keys.end(), 2 * words.size(), key); // more than enough
            session->x(keys);
            const int to = from == 0 ? length : 0;
            std::vector<int> stops{from};
            ASSERT_TRUE(pumpUntil([&] {
                stops.resize(1);
                for (const Listener::Heard& event : caret.heard())
                    if (event.source == text.name())
                        stops.push_back(event.detail1);
                return stops.back() == to;
            })) << "the caret stayed at "
                << stops.back();
            if (to == 0)
                std::reverse(stops.begin(), stops.end());
            EXPECT_EQ(stops, words);
        }
    }
};

TEST_F(Words, AreWhereTheCaretStopsInEveryText) {
    ASSERT_TRUE(opens("Info", desktop::infoTitle));
    for (const char* name : {"Webadresse", "Rechtsform"}) {
        session->x({"xdotool", "key", "Tab"});
        expectWordsWhereTheCaretStops(window(desktop::infoTitle).find(name, ATSPI_ROLE_TEXT),
                                      "Home");
    }
    ASSERT_TRUE(closes(desktop::infoTitle));
    ASSERT_TRUE(opens("Hilfe", desktop::helpTitle));
    const Node help = window(desktop::helpTitle);
    const std::vector<Node> tabs = help.children().front().children();
    for (size_t i = 0; i < tabs.size(); ++i) {
        ASSERT_TRUE(tabs[i].press());
        ASSERT_TRUE(pumpUntil([&] { return tabs[i].is(ATSPI_STATE_SELECTED); }));
        const Node page = help.children()[1 + i];
        // By Tab to the page, from wherever the focus is: OK, the tabs, the
        // page before.
        Listener focus{{"object:state-changed:focused"}};
        for (int tab = 0; tab < 4 && !page.is(ATSPI_STATE_FOCUSED); ++tab) {
            focus.forget();
            session->x({"xdotool", "key", "Tab"});
            ASSERT_TRUE(pumpUntil([&] {
                return std::any_of(focus.heard().begin(), focus.heard().end(),
                                   [](const Listener::Heard& event) { return event.detail1 == 1; });
            }));
        }
        expectWordsWhereTheCaretStops(page, "ctrl+Home");
    }
    ASSERT_TRUE(closes(desktop::helpTitle));
}

// What a screen reader's mouse review speaks at a point of the screen: the
// first object in reading order that contains the point, down to one that
// has no children or is a button; a table gives its cell at the point.
Node underThePointer(const Node& node, QPoint point) {
    if (!node.is(ATSPI_STATE_SHOWING))
        return {};
    const bool contains = node.contains(point);
    if (node.childCount() == 0 || node.role() == ATSPI_ROLE_PUSH_BUTTON || !contains)
        return contains ? node : Node();
    if (node.role() == ATSPI_ROLE_TABLE)
        if (const Node cell = node.accessibleAt(point); cell && cell.get() != node.get())
            return cell;
    for (const Node& child : node.children())
        if (Node found = underThePointer(child, point))
            return found;
    return {};
}

// Moving the pointer over the board, mouse review speaks each cell it meets,
// as flat review does; over the commands, the command.
TEST_F(Tree, MouseReviewSpeaksTheCellUnderThePointer) {
    Board expected;
    move(expected, 3);
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 6; ++r) {
            const QRect area = cell(c, r).extents();
            for (QPoint at : {area.center(), area.topLeft(), area.bottomRight()})
                EXPECT_EQ(underThePointer(frame_, at).name(), cell(c, r).name())
                    << "over " << place(c, r);
        }
    for (const auto& [name, whatItDoes] : readable::commands)
        EXPECT_EQ(underThePointer(frame_, command(name).extents().center()).name(), name);
}

// Questions about rows, columns and cells outside the board are answered, as
// those inside it are, and the game goes on.
TEST_F(Tree, TheBoardAnswersForAnyRowAndColumn) {
    for (int row : {-1, 0, 5, 6, 1000})
        for (int column : {-1, 0, 7, 8})
            board().askAbout(row, column, row * 8 + column);
    for (int index : {-1, 47, 48, 53, 54, 1 << 30})
        board().askAbout(0, 0, index);
    ASSERT_TRUE(answers());
    EXPECT_FALSE(board().cellAt(-1, 0));
    EXPECT_FALSE(board().cellAt(0, 8));
    Board expected;
    move(expected, 4);
}

// Every ball dropped is heard, in order, however quickly the presses come.
TEST_F(Tree, EveryMoveIsHeardInOrder) {
    heard_.forget();
    ASSERT_TRUE(column(2).press());
    ASSERT_TRUE(column(2).press());
    ASSERT_TRUE(column(5).press());
    Board expected;
    const auto first = expected.drop(2), second = expected.drop(2), third = expected.drop(5);
    const std::string all = expected.move(first.first, first.second) + " " +
                            expected.move(second.first, second.second) + " " +
                            expected.move(third.first, third.second) + " " +
                            turnOf(expected.toMove) + ".";
    // However the telling falls between them, the news heard is every move.
    ASSERT_TRUE(pumpUntil([&] {
        std::string moves;
        for (const Listener::Heard& event : heard_.heard())
            if (event.role == ATSPI_ROLE_NOTIFICATION && event.detail1 == 1)
                moves += event.source + " ";
        for (const std::string& turn : {turnOf(1) + ". ", turnOf(2) + ". "})
            for (size_t at; (at = moves.find(turn)) != std::string::npos;)
                moves.erase(at, turn.size());
        return moves + turnOf(expected.toMove) + "." ==
               all.substr(0, all.size() - turnOf(expected.toMove).size() - 1) +
                   turnOf(expected.toMove) + ".";
    })) << "heard: "
        << heardNews();
    expectBoard(expected);
}

// The moves in what is heard, without the turns and the breaks between the
// notifications: the moves are the same however they were told together.
std::string movesIn(std::string heard) {
    for (const std::string& between :
         {" " + turnOf(1) + ".", " " + turnOf(2) + ".", std::string(" |")})
        for (size_t at; (at = heard.find(between)) != std::string::npos;)
            heard.erase(at, between.size());
    return heard;
}

class Heard : public Tree {
  protected:
    void clickOn(int columnNumber) const {
        const QPoint centre = column(columnNumber).extents().center();
        session->x({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y()),
                    "click", "1"});
    }
    bool clickedOrPressed(int columnNumber, bool click) const {
        if (!click)
            return column(columnNumber).press();
        clickOn(columnNumber);
        return true;
    }
    bool lastHeardEndsWith(const std::string& end) const {
        const std::string news = heardNews();
        return news.size() >= end.size() &&
               news.compare(news.size() - end.size(), end.size(), end) == 0;
    }
};

// Two moves however they reach the game, together or apart, pressed or
// clicked, are both heard in the order they fell, also by a screen reader
// that reads the news only once both were told.
TEST_F(Heard, BothOfTwoQuickMoves) {
    struct Way {
        const char* what;
        bool firstClicked, secondClicked;
        double apart; // seconds
    };
    const Way ways[] = {
        {"two presses at once", false, false, 0}, {"two presses 50 ms apart", false, false, 0.05},
        {"a click and a press", true, false, 0},  {"a press and a click", false, true, 0},
        {"two clicks at once", true, true, 0},    {"two presses 150 ms apart", false, false, 0.15},
    };
    Board expected;
    int first = 1;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const int second = first + 1;
        heard_.forget();
        ASSERT_TRUE(clickedOrPressed(first, way.firstClicked));
        if (way.apart > 0)
            pumpUntil([] { return false; }, way.apart);
        ASSERT_TRUE(clickedOrPressed(second, way.secondClicked));
        const int row = expected.fill[first] + 1;
        const auto filled = [&](int c) { return cell(c, row).name() != cellName(c, "leer"); };
        ASSERT_TRUE(pumpUntil([&] {
            return filled(first) && filled(second) &&
                   lastHeardEndsWith(turnOf(expected.toMove) + ".");
        })) << "heard: "
            << heardNews();
        // A click and a press may reach the game either way round.
        const std::string mover = expected.toMove == 1 ? "Gelb" : "Blau";
        const bool inOrder = cell(first, row).name() == cellName(first, mover);
        const auto one = expected.drop(inOrder ? first : second);
        const auto other = expected.drop(inOrder ? second : first);
        EXPECT_EQ(movesIn(newsReadLate()), expected.move(one.first, one.second) + " " +
                                               expected.move(other.first, other.second));
        first = second % 8 + 1;
    }
    expectBoard(expected);
}

// The win is heard whatever follows it at once: a press or a click on the
// board at rest is heard after it, and takes nothing of it.
TEST_F(Heard, TheWinWhateverFollows) {
    const std::string atRest = "Das Spiel ist aus. Neues Spiel beginnt ein neues.";
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click after it" : "a press after it");
        Board expected;
        for (int c : games::quickWinBarOne)
            move(expected, c);
        heard_.forget();
        ASSERT_TRUE(column(1).press());
        ASSERT_TRUE(pumpUntil([&] { return !column(1).is(ATSPI_STATE_SENSITIVE); }));
        ASSERT_TRUE(clickedOrPressed(6, click));
        ASSERT_TRUE(pumpUntil([&] { return lastHeardEndsWith(atRest); }))
            << "heard: " << heardNews();
        const auto [c, r] = expected.drop(1);
        const std::string won = "Gelb in " + place(c, r) + ". Spieler 1 (Gelb) hat gewonnen mit " +
                                place(1, 1) + "; " + place(1, 2) + "; " + place(1, 3) + " und " +
                                place(1, 4) + ".";
        EXPECT_EQ(newsReadLate(), won + " | " + atRest);
        ASSERT_TRUE(pressHearing(command("Neues Spiel"), turnOf(1) + "."));
    }
}

// A screen reader's review click may press the column and click on it too,
// when the pointer already stood there: one ball, one move heard.
TEST_F(Tree, AReviewClickDropsOneBall) {
    const QPoint centre = column(3).extents().center();
    session->x({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y())});
    Board expected;
    for (bool pressFirst : {true, false}) {
        SCOPED_TRACE(pressFirst ? "a press, then a click" : "a click, then a press");
        heard_.forget();
        if (!pressFirst)
            session->x({"xdotool", "click", "1"});
        ASSERT_TRUE(column(3).press());
        if (pressFirst)
            session->x({"xdotool", "click", "1"});
        const auto [c, r] = expected.drop(3);
        ASSERT_TRUE(pumpUntil([&] { return heardNews() == expected.news(c, r); }))
            << "heard: " << heardNews();
        // Whatever comes late comes within the next half second.
        pumpUntil([] { return false; }, 0.6);
        EXPECT_EQ(heardNews(), expected.news(c, r));
        expectBoard(expected);
    }
}

// Orca's review click on a cell may come as a mouse click where the pointer
// should be, a second one at the cell's centre 0.8 s later and a press after
// another 0.8 s: one command, one ball, one move heard. Moves meant one after
// the other are all made: a click after the pointer moved, however late or
// little, or more than a second after, and a second press.
TEST_F(Tree, AReviewClickTakingOrcasLongWayDropsOneBall) {
    const auto clickAt = [](QPoint at) {
        session->x(
            {"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    };
    const auto wait = [](double seconds) { pumpUntil([] { return false; }, seconds); };
    Board expected;
    // Its first click as far as two pixels from the centre, either way.
    for (const auto& [c, off] : {std::pair(3, 1), {5, 2}}) {
        SCOPED_TRACE(c);
        heard_.forget();
        const QPoint centre = cell(c, expected.fill[c] + 1).extents().center();
        clickAt(centre - QPoint(off, off));
        wait(0.8);
        clickAt(centre);
        wait(0.8);
        ASSERT_TRUE(board().cellAt(6 - (expected.fill[c] + 1), c - 1).press());
        const auto [column, row] = expected.drop(c);
        ASSERT_TRUE(pumpUntil([&] { return heardNews() == expected.news(column, row); }))
            << "heard: " << heardNews();
        wait(0.3);
        EXPECT_EQ(heardNews(), expected.news(column, row));
        expectBoard(expected);
        wait(1.1 - 0.3); // what comes later is a command of its own
    }
    // A click as late as Orca's second, the pointer moved by the least that
    // is a move: a second move.
    const QPoint onColumn6 = column(6).extents().center();
    clickAt(onColumn6);
    wait(0.8);
    clickAt(onColumn6 + QPoint(0, 3));
    wait(1.1);
    expected.drop(6);
    expected.drop(6);
    // Two players' moves in one column, one quickly after the other.
    const QPoint onColumn = column(7).extents().center();
    clickAt(onColumn);
    clickAt(onColumn + QPoint(0, 10)); // the pointer moved
    wait(1.1);
    ASSERT_TRUE(column(7).press());
    ASSERT_TRUE(column(7).press());
    wait(1.1);
    clickAt(onColumn + QPoint(0, 10)); // it stayed, but long after
    for (int i = 0; i < 5; ++i)
        expected.drop(7);
    ASSERT_TRUE(pumpUntil([&] { return cell(7, 5).name() != cellName(7, "leer"); }));
    expectBoard(expected);
}

// What is not in the tree sends nothing: at a drop only the news shows.
TEST_F(Tree, NothingOutsideTheTreeIsHeard) {
    Board expected;
    move(expected, 6);
    move(expected, 6);
    for (const Listener::Heard& event : heard_.heard())
        EXPECT_EQ(event.role, ATSPI_ROLE_NOTIFICATION)
            << event.type << " from \"" << event.source << "\", role " << event.role;
}

// Beyond the last sixteen news the oldest goes, and a screen reader that
// keeps the status line's children is told so, once for each that goes.
TEST_F(Tree, TheOldestNewsIsToldGone) {
    Listener changed{{"object:children-changed"}};
    const int before = status().childCount();
    Board expected;
    for (int column : {1, 2, 1, 2, 1, 2, 3, 4, 3, 4, 3, 4, 5, 6, 5, 6, 5, 6})
        move(expected, column);
    pumpUntil([] { return false; }, 0.3);
    int added = 0, gone = 0;
    for (const Listener::Heard& event : changed.heard()) {
        if (event.role != ATSPI_ROLE_STATUS_BAR)
            continue;
        added += event.type == "object:children-changed:add";
        gone += event.type == "object:children-changed:remove";
    }
    EXPECT_EQ(added, 18);
    EXPECT_EQ(status().childCount(), 16);
    EXPECT_EQ(gone, before + added - 16);
}

// A move renames the cell it fills; a column is renamed only when it fills.
TEST_F(Tree, AColumnIsRenamedOnlyWhenItFills) {
    Listener renamed{{"object:property-change:accessible-name"}};
    const auto columnsRenamed = [&] {
        std::vector<std::string> columns;
        for (const Listener::Heard& event : renamed.heard())
            if (event.role == ATSPI_ROLE_PUSH_BUTTON)
                columns.push_back(event.source);
        return columns;
    };
    Board expected;
    for (int i = 0; i < 5; ++i)
        move(expected, 6);
    pumpUntil([] { return false; }, 0.3);
    EXPECT_TRUE(renamed.heardFrom("object:property-change:accessible-name", cellName(6, "Gelb")));
    EXPECT_EQ(columnsRenamed(), std::vector<std::string>{});
    move(expected, 6);
    ASSERT_TRUE(pumpUntil([&] { return !columnsRenamed().empty(); }));
    EXPECT_EQ(columnsRenamed(), std::vector<std::string>{"Spalte 6, voll"});
    // The first and the last column as well.
    for (int column : {1, 8})
        for (int i = 0; i < 6; ++i)
            move(expected, column);
    ASSERT_TRUE(pumpUntil([&] { return columnsRenamed().size() == 3; }));
    EXPECT_EQ(columnsRenamed(),
              (std::vector<std::string>{"Spalte 6, voll", "Spalte 1, voll", "Spalte 8, voll"}));
}

// Arriving by Tab, an edit selects its text and drops the selection on
// leaving: the focus tells it all, so a screen reader hears nothing of the
// selection besides, neither coming nor going.
TEST_F(Tree, AnEditIsHeardOnceAsTheFocusComesAndGoes) {
    ASSERT_TRUE(opens("Info", desktop::infoTitle));
    const Node address = window(desktop::infoTitle).find("Webadresse", ATSPI_ROLE_TEXT);
    Listener text{{"object:text-selection-changed", "object:text-caret-moved",
                   "object:state-changed:focused"}};
    session->x({"xdotool", "key", "Tab"});
    ASSERT_TRUE(
        pumpUntil([&] { return text.heardFrom("object:state-changed:focused", "Webadresse"); }));
    EXPECT_EQ(address.selection(), std::pair(0, int(address.text().size())));
    session->x({"xdotool", "key", "Tab"});
    ASSERT_TRUE(
        pumpUntil([&] { return text.heardFrom("object:state-changed:focused", "Rechtsform"); }));
    pumpUntil([] { return false; }, 0.3);
    for (const Listener::Heard& event : text.heard())
        EXPECT_EQ(event.type, "object:state-changed:focused") << "from " << event.source;
    // Where the focus stays, the caret's moves are heard.
    session->x({"xdotool", "key", "Home"});
    EXPECT_TRUE(pumpUntil([&] { return text.heardFrom("object:text-caret-moved", "Rechtsform"); }));
    ASSERT_TRUE(closes(desktop::infoTitle));
}

// What a screen reader speaks as a dialog opens, after its title: the labels
// of three words or more that show, from the top, or, where there are none,
// the dialog's description.
std::string spokenOnOpening(const Node& dialog) {
    std::vector<std::pair<int, std::string>> spoken;
    walk(dialog, [&](const Node&, const Node& child, int) {
        const std::string name = child.name();
        const auto words = std::count(name.begin(), name.end(), ' ') + 1;
        if (child.role() == ATSPI_ROLE_LABEL && child.is(ATSPI_STATE_SHOWING) && words >= 3)
            spoken.push_back({child.extents().top(), name});
    });
    if (spoken.empty())
        return dialog.description();
    std::sort(spoken.begin(), spoken.end());
    std::string heard;
    for (const auto& [top, name] : spoken)
        heard += name + ". ";
    return heard;
}

// A text as it is spoken: its words, one space between them.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string all, word;
    while (in >> word)
        all += (all.empty() ? "" : " ") + word;
    return all;
}

// The info dialog says all it shows above the address, the version and the
// maker among it.
TEST_F(Tree, TheInfoDialogOpensSayingAllItShows) {
    ASSERT_TRUE(opens("Info", desktop::infoTitle));
    EXPECT_EQ(spokenOnOpening(window(desktop::infoTitle)),
              "ZARVEL Version " ZARVEL_VERSION
              ". ZARVEL wurde programmiert von MOLVA-Software GmbH. ");
    ASSERT_TRUE(closes(desktop::infoTitle));
}

// The help has no such labels: it says the page it shows, by its tab's
// caption, and all of that page's text (or that the page is empty), for
// every page, as told when a tab is chosen and when it opens again there.
TEST_F(Tree, TheHelpDialogOpensSayingThePageItShows) {
    ASSERT_TRUE(opens("Hilfe", desktop::helpTitle));
    const Node help = window(desktop::helpTitle);
    const Node tabs = help.find("Hilfeseiten", ATSPI_ROLE_PAGE_TAB_LIST);
    ASSERT_EQ(tabs.childCount(), 4);
    for (const int page : {1, 2, 3, 0}) {
        const Node tab = tabs.child(page);
        const Node box = help.find(tab.name(), ATSPI_ROLE_TEXT);
        const std::string shown = words(box.text()).empty() ? box.description() : box.text();
        const std::string expected = tab.name() + ": " + words(shown);
        ASSERT_TRUE(tab.press());
        EXPECT_TRUE(pumpUntil([&] { return spokenOnOpening(help) == expected; }))
            << "with " << tab.name() << " chosen, says \"" << spokenOnOpening(help) << "\"";
        ASSERT_TRUE(closes(desktop::helpTitle));
        ASSERT_TRUE(opens("Hilfe", desktop::helpTitle));
        EXPECT_EQ(spokenOnOpening(help), expected) << "opened again at " << tab.name();
    }
    ASSERT_TRUE(closes(desktop::helpTitle));
}

// A window's activation is told only of the window that takes the focus,
// and its deactivation only of the one that gives it up, as a dialog opens
// and closes: a screen reader acts on such news, and the main window told
// activated as a dialog takes the focus from it would have it move there.
TEST_F(Tree, ADialogOpeningOrClosingIsToldOfTheWindowsTheFocusGoesBetween) {
    for (const auto& [command, title] :
         {std::pair{"Hilfe", desktop::helpTitle}, std::pair{"Info", desktop::infoTitle}}) {
        for (const bool opening : {true, false}) {
            const std::string gains = opening ? title : desktop::mainTitle;
            const std::string loses = opening ? desktop::mainTitle : title;
            Listener windows{{"window:activate", "window:deactivate"}};
            ASSERT_TRUE(opening ? opens(command, title) : closes(title));
            EXPECT_TRUE(pumpUntil([&] { return windows.heardFrom("window:activate", gains); }))
                << gains << "'s activation unheard";
            for (const Listener::Heard& event : windows.heard())
                EXPECT_EQ(event.source, event.type == "window:activate" ? gains : loses)
                    << event.type << (opening ? " as " : " as it closes ") << title
                    << (opening ? " opens" : "");
        }
    }
}

// A German keyboard's dead keys compose "é" from ´ and e; the composed text
// comes to the focused control as input-method text, which a read-only box
// refuses as it refuses a key.
class ComposedInput : public Tree {
  protected:
    std::vector<std::string> environment() const override { return {"LANG=de_DE.UTF-8"}; }
    void typeComposed() const {
        for (const char* key : {"dead_acute", "e", "dead_circumflex", "a", "x"})
            session->x({"xdotool", "key", key});
    }
};

TEST_F(ComposedInput, ChangesNoReadOnlyText) {
    ASSERT_TRUE(opens("Info", desktop::infoTitle));
    const Node address = window(desktop::infoTitle).find("Webadresse", ATSPI_ROLE_TEXT);
    const std::string before = address.text();
    session->x({"xdotool", "key", "Tab"});
    ASSERT_TRUE(pumpUntil([&] { return address.is(ATSPI_STATE_FOCUSED); }));
    typeComposed();
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(address.text(), before);
    ASSERT_TRUE(closes(desktop::infoTitle));

    ASSERT_TRUE(opens("Hilfe", desktop::helpTitle));
    const Node page = window(desktop::helpTitle).find("Spielverlauf", ATSPI_ROLE_TEXT);
    const std::string shown = page.text();
    for (int i = 0; i < 2; ++i)
        session->x({"xdotool", "key", "Tab"}); // from OK by the tabs to the page
    ASSERT_TRUE(pumpUntil([&] { return page.is(ATSPI_STATE_FOCUSED); }));
    typeComposed();
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(page.text(), shown);
    ASSERT_TRUE(closes(desktop::helpTitle));
}

} // namespace
