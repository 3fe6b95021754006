// The game on the accessibility bus, as each screen-reader test meets it: the
// built program started in the session, its frame and the frame's children
// found, the board as the test expects it, and the press that waits for the
// news a screen reader speaks.
#pragma once

#include "atspi.h"
#include "support/desktop.h"
#include "support/readable.h"
#include "support/xmain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

inline AtspiRole roleOf(readable::Role role) {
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
    std::string move(int column, int row) const {
        return colour.at({column, row}) + " in " + readable::place(column, row) + ".";
    }
    std::string news(int column, int row) const {
        return move(column, row) + " " + readable::turnOf(toMove) + ".";
    }
};

// A cell as it reads along its row.
inline std::string cellName(int column, const std::string& holds) {
    return std::to_string(column) + ":" + holds;
}

class ScreenReader : public ::testing::Test {
  protected:
    void SetUp() override {
        connectToAccessibilityBus();
        // What the game prints is kept, to be read by printed().
        std::filesystem::create_directories(E2E_SHOTS);
        printedTo_ = std::string(E2E_SHOTS) + "/a11y-" + std::to_string(getpid()) + ".printed";
        const int printed =
            open(printedTo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        game_ = Child({ZARVEL_BINARY}, session->display(),
                      {{printed, STDOUT_FILENO}, {printed, STDERR_FILENO}}, false, environment());
        close(printed);
        // Ready once the main window holds its controls and has the focus.
        ASSERT_TRUE(pumpUntil([&] {
            application_ = applicationOf(game_.pid());
            frame_ = application_.find(desktop::mainTitle, ATSPI_ROLE_FRAME);
            return frame_.children().size() == 16 && frame_.isNow(ATSPI_STATE_ACTIVE);
        })) << "the game's frame never came up with its 16 objects";
        // The objects stay; what they say is read as a screen reader reads it,
        // from what the program has told.
        for (const Node& child : frame_.children())
            byName_[child.name()] = child;
        status_ = frame_.children().front();
        cells_ = board().children();
    }
    void TearDown() override {
        EXPECT_EQ(game_.wait(0), -1) << "the game ended under the test";
        game_.kill();
        ASSERT_FALSE(game_.dumpedCore());
    }

    // What the game has printed so far, on stdout and stderr.
    std::string printed() const {
        std::ifstream file(printedTo_);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // What the game's environment has beyond the test's own: "NAME=value".
    virtual std::vector<std::string> environment() const { return {}; }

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
                std::string holds;
                if (at == expected.colour.end())
                    holds = "leer";
                else if (!ended)
                    holds = at->second;
                else if (std::find(won.begin(), won.end(), std::pair{c, r}) != won.end())
                    holds = at->second + ",Gewinnreihe";
                else
                    holds = at->second + ",abgedunkelt";
                EXPECT_EQ(cell(c, r).name(), cellName(c, holds));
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
    // The notifications heard since the last press as a screen reader that
    // comes to them late speaks them: each read only now, once all have
    // come, and a showing passed over when the same notification shows again
    // later, as a repeat of it.
    std::string newsReadLate() const {
        std::vector<Node> shown;
        for (const Listener::Heard& event : heard_.heard())
            if (event.role == ATSPI_ROLE_NOTIFICATION && event.detail1 == 1)
                shown.push_back(event.object);
        std::string all;
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto again =
                std::find_if(shown.begin() + long(i) + 1, shown.end(),
                             [&](const Node& later) { return later.get() == shown[i].get(); });
            if (again == shown.end())
                all += (all.empty() ? "" : " | ") + shown[i].name();
        }
        return all;
    }
    // Plays a move and checks what is heard and what the tree says after it.
    void move(Board& expected, int columnNumber) {
        const auto [c, r] = expected.drop(columnNumber);
        ASSERT_TRUE(pressHearing(column(columnNumber), expected.news(c, r)));
        EXPECT_EQ(status().name(), readable::turnOf(expected.toMove));
        EXPECT_EQ(cell(c, r).name(), cellName(c, expected.colour.at({c, r})));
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
        // Open once its OK has the focus, so that keys sent now go from there.
        if (pumpUntil([&] {
                const Node dialog = window(title);
                return dialog.isNow(ATSPI_STATE_SHOWING) && dialog.isNow(ATSPI_STATE_ACTIVE) &&
                       dialog.find("OK", ATSPI_ROLE_PUSH_BUTTON).isNow(ATSPI_STATE_FOCUSED);
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title << " did not open by " << command;
    }
    ::testing::AssertionResult closes(const std::string& title) {
        const Node dialog = window(title);
        if (!dialog.find("OK", ATSPI_ROLE_PUSH_BUTTON).press())
            return ::testing::AssertionFailure() << title << "'s OK cannot be pressed";
        if (pumpUntil([&] {
                return !dialog.isNow(ATSPI_STATE_SHOWING) && frame_.isNow(ATSPI_STATE_ACTIVE);
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title << " did not close";
    }

    Child game_;
    std::string printedTo_;
    Node application_, frame_, status_;
    std::map<std::string, Node> byName_; // the frame's children
    std::vector<Node> cells_;
    // Listening as a screen reader does has the program send what keeps the
    // cache current.
    Listener screenReader_{kindsAScreenReaderHears()};
    Listener heard_{{"object:state-changed:showing"}};
};

// Every object that shows has a name, all the way down.
inline void expectNamedWhereShowing(const Node& node, const std::string& path) {
    for (const Node& child : node.children()) {
        const std::string at = path + "/" + child.name();
        if (child.is(ATSPI_STATE_SHOWING)) {
            EXPECT_FALSE(child.name().empty()) << "an unnamed object shows under " << path;
        }
        expectNamedWhereShowing(child, at);
    }
}
