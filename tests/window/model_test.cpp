// Random play against a reference model of the rules. The model is written
// here from the rules themselves, apart from game/: a board of plain numbers
// and a scan for complete lines in the order the rules give. The driver sends
// random mouse and key events to the main window, hit-tested as real input,
// and after every event compares everything the window shows and holds with
// the model.
#include "support/randomplay.h"
#include "window_fixture.h"

#include <QRandomGenerator>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- the model ----------------------------------------------------------------

struct Model {
    enum Look { empty, bright1, bright2, dim1, dim2 };
    int look[9][7] = {}; // [column][row], 1-based
    int mark[9][7] = {};
    int fill[9] = {};
    int toMove = 1; // 0 once the game has ended
    bool columnsOpen = true;
    bool focusOnWin = false;

    // The lines of four, in the order the win check tries them.
    static const std::vector<std::vector<std::pair<int, int>>>& lines() {
        static const auto all = [] {
            std::vector<std::vector<std::pair<int, int>>> out;
            auto add = [&](int c, int r, int dc, int dr) {
                std::vector<std::pair<int, int>> line;
                for (int i = 0; i < 4; ++i)
                    line.push_back({c + i * dc, r + i * dr});
                out.push_back(line);
            };
            for (int c = 1; c <= 8; ++c)
                for (int r = 1; r <= 3; ++r)
                    add(c, r, 0, 1);
            for (int r = 1; r <= 6; ++r)
                for (int c = 1; c <= 5; ++c)
                    add(c, r, 1, 0);
            for (int d = -2; d <= 4; ++d) // column - row
                for (int c = 1; c <= 5; ++c)
                    if (c - d >= 1 && c - d + 3 <= 6)
                        add(c, c - d, 1, 1);
            for (int s = 5; s <= 11; ++s) // column + row
                for (int c = 1; c <= 5; ++c)
                    if (s - c <= 6 && s - c - 3 >= 1)
                        add(c, s - c, 1, -1);
            return out;
        }();
        return all;
    }

    void drop(int column) {
        if (toMove == 0 || fill[column] == 6)
            return;
        look[column][++fill[column]] = toMove == 1 ? bright1 : bright2;
        toMove = 3 - toMove;
    }
    void check() {
        for (int player = 1; player <= 2; ++player) {
            for (const auto& line : lines()) {
                bool all = true;
                for (auto [c, r] : line)
                    all = all && look[c][r] == (player == 1 ? bright1 : bright2);
                if (!all)
                    continue;
                for (auto [c, r] : line)
                    mark[c][r] = player;
                endGame();
            }
        }
    }
    void endGame() {
        for (int c = 1; c <= 8; ++c)
            for (int r = 1; r <= 6; ++r)
                if (mark[c][r] == 0 && (look[c][r] == bright1 || look[c][r] == bright2))
                    look[c][r] = look[c][r] == bright1 ? dim1 : dim2;
        columnsOpen = false;
        toMove = 0;
    }
    void newGame() {
        const bool focus = focusOnWin;
        *this = Model{};
        focusOnWin = focus;
    }
    void clickColumn(int column) {
        drop(column);
        check();
    }
};

// What a left click at a point of the main window reaches, by the window's
// layout: the topmost control that takes clicks.
enum class Target { nothing, column, newGame, quit, info, help };
struct Hit {
    Target target = Target::nothing;
    int column = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
};

Hit hitAt(const Model& m, QPoint p) {
    if (layout::help.contains(p))
        return {Target::help};
    if (layout::info.contains(p))
        return {Target::info};
    if (layout::quit.contains(p))
        return {Target::quit};
    if (layout::newGame.contains(p))
        return {Target::newGame};
    if (m.columnsOpen)
        for (int c = 1; c <= 8; ++c)
            if (layout::columnArea(c).contains(p))
                return {Target::column, c};
    return {};
}

// ---- events -------------------------------------------------------------------

struct Event {
    enum Kind { click, doubleClick, dragClick, otherButton, keyPress, dialog } kind;
    QPoint at, to;
    int key = 0;       // for key presses
    int closeWay = 0;  // for dialogs: 0 OK clicked, 1 Enter on OK, 2 close box
    bool help = false; // for dialogs: which one

    std::string text() const {
        std::ostringstream out;
        switch (kind) {
        case click:
            out << "click " << at.x() << "," << at.y();
            break;
        case doubleClick:
            out << "double-click " << at.x() << "," << at.y();
            break;
        case dragClick:
            out << "press " << at.x() << "," << at.y() << " release " << to.x() << "," << to.y();
            break;
        case otherButton:
            out << "right/middle click " << at.x() << "," << at.y();
            break;
        case keyPress:
            out << "key " << QKeySequence(key).toString().toStdString();
            break;
        case dialog:
            out << (help ? "Hilfe" : "Info") << " closed by "
                << (closeWay == 0   ? "OK"
                    : closeWay == 1 ? "Enter"
                                    : "close box");
            break;
        }
        return out.str();
    }
};

// Points chosen to hit edges and gaps as often as the middle of things.
QPoint randomPoint(QRandomGenerator& random) {
    static const int xs[] = {0,   15,  16,  40,  64,  65,  68,  71,  72,  184, 210,
                             232, 239, 240, 247, 248, 300, 408, 456, 457, 472};
    static const int ys[] = {0, 24, 47, 48, 51, 52, 150, 296, 342, 344, 345, 347};
    if (random.bounded(2))
        return {xs[random.bounded(int(std::size(xs)))], ys[random.bounded(int(std::size(ys)))]};
    return {random.bounded(473), random.bounded(348)};
}

// Mostly clicks into the columns, so that games run long enough to be won,
// to fill the board and to complete several lines at once.
Event randomEvent(QRandomGenerator& random) {
    static const int keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Left,  Qt::Key_Right,
                               Qt::Key_Up,    Qt::Key_Down,    Qt::Key_Space, Qt::Key_Return,
                               Qt::Key_Enter, Qt::Key_Escape};
    Event e{Event::click, {}, {}};
    const int roll = random.bounded(1000);
    if (roll < 700) { // into a column, anywhere over its click area
        const QRect area = layout::columnArea(1 + random.bounded(8));
        const int x = area.left() + random.bounded(area.width());
        e.at = {x, area.top() + random.bounded(area.height())};
        e.to = e.at;
        return e;
    }
    if (roll < 715) { // "Neues Spiel", so that a won board does not rest for long
        const int x = layout::newGame.left() + random.bounded(layout::newGame.width());
        e.at = e.to = {x, layout::newGame.top() + random.bounded(layout::newGame.height())};
        if (e.at.x() >= 210 || e.at.y() >= 24)
            e.at = e.to = {100, 20};
        return e;
    }
    if (roll < 790) {
        e.kind = Event::click;
    } else if (roll < 840) {
        e.kind = Event::doubleClick;
    } else if (roll < 900) {
        e.kind = Event::dragClick;
    } else if (roll < 920) {
        e.kind = Event::otherButton;
    } else if (roll < 990) {
        e.kind = Event::keyPress;
        e.key = keys[random.bounded(int(std::size(keys)))];
        return e;
    } else {
        e.kind = Event::dialog;
        e.help = random.bounded(2);
        e.closeWay = random.bounded(3);
        return e;
    }
    // Beenden would end the program: the quitting tests cover it.
    do {
        e.at = randomPoint(random);
        e.to = e.kind == Event::dragClick ? randomPoint(random) : e.at;
    } while (layout::quit.contains(e.at) || layout::quit.contains(e.to));
    return e;
}

// ---- the driver ---------------------------------------------------------------

struct Counts {
    long wins1 = 0, wins2 = 0, fullBoards = 0, dialogs = 0;
};

class Driver {
  public:
    Model model;
    Counts counts;

    // Applies one event to the window and to the model; returns a description
    // of the first difference afterwards, if any. Any dialog that the event
    // opens is noted and closed again.
    std::optional<std::string> apply(const Event& e) {
        QWindow* w = Form1->windowHandle();
        expectedDialog_ = nullptr;
        switch (e.kind) {
        case Event::click:
            expectDialogOf(hitAt(model, e.at));
            openedDialog_ = openedBy([&] { QTest::mouseClick(w, Qt::LeftButton, {}, e.at); });
            act(hitAt(model, e.at));
            break;
        case Event::doubleClick:
            expectDialogOf(hitAt(model, e.at));
            openedDialog_ = openedBy([&] { QTest::mouseDClick(w, Qt::LeftButton, {}, e.at); });
            act(hitAt(model, e.at));
            break;
        case Event::dragClick: {
            const Hit pressed = hitAt(model, e.at);
            const bool clicks = pressed == hitAt(model, e.to);
            // Watched from after the press, which runs pending timers itself.
            QTest::mousePress(w, Qt::LeftButton, {}, e.at);
            if (clicks)
                expectDialogOf(pressed);
            openedDialog_ = openedBy([&] { QTest::mouseRelease(w, Qt::LeftButton, {}, e.to); });
            if (clicks)
                act(pressed);
            break;
        }
        case Event::otherButton:
            openedDialog_ = openedBy([&] {
                QTest::mouseClick(w, e.at.x() % 2 ? Qt::RightButton : Qt::MiddleButton, {}, e.at);
            });
            break;
        case Event::keyPress:
            openedDialog_ = openedBy([&] { QTest::keyClick(w, Qt::Key(e.key)); });
            pressKey(e.key);
            break;
        case Event::dialog:
            openDialog(e);
            break;
        }
        return difference();
    }

  private:
    QWidget* expectedDialog_ = nullptr;
    QWidget* openedDialog_ = nullptr;

    // A click on Hilfe or Info opens exactly its own dialog, modally.
    void expectDialogOf(const Hit& hit) {
        if (hit.target != Target::help && hit.target != Target::info)
            return;
        ++counts.dialogs;
        expectedDialog_ = hit.target == Target::help ? static_cast<QWidget*>(Form2) : Form3;
    }

    void act(const Hit& hit) {
        switch (hit.target) {
        case Target::column: {
            const int before = model.toMove, filled = model.fill[hit.column];
            model.clickColumn(hit.column);
            if (before != 0 && model.toMove == 0)
                ++(before == 1 ? counts.wins1 : counts.wins2);
            int balls = 0;
            for (int c = 1; c <= 8; ++c)
                balls += model.fill[c];
            if (balls == 48 && filled == 5 && model.toMove != 0)
                ++counts.fullBoards; // the last ball, and no line
            break;
        }
        case Target::newGame:
            model.newGame();
            break;
        case Target::help:
        case Target::info:
        case Target::quit:
        case Target::nothing:
            break;
        }
    }

    void pressKey(int key) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            model.focusOnWin = !model.focusOnWin;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (model.focusOnWin)
                model.endGame();
            else
                model.check();
            break;
        default:
            break;
        }
    }

    void openDialog(const Event& e) {
        ++counts.dialogs;
        QWidget* dialog = e.help ? static_cast<QWidget*>(Form2) : Form3;
        expectedDialog_ = dialog;
        const auto whileOpen = [e, dialog] {
            // The main window takes nothing while the dialog is open.
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, {40, 200});
            QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
            QWidget* ok = dialog->findChild<QWidget*>("Button1");
            if (e.closeWay == 0 && ok)
                QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                                  ok->geometry().center());
            else if (e.closeWay == 1 && ok && QApplication::focusWidget() == ok)
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        };
        openedDialog_ = openedBy(
            [&] {
                QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                                  e.help ? QPoint(229, 38) : QPoint(269, 22));
            },
            whileOpen);
        (void)QTest::qWaitForWindowActive(Form1);
    }

    static std::string name(const QWidget* dialog) {
        return dialog ? dialog->objectName().toStdString() : "no dialog";
    }

    std::optional<std::string> difference() const {
        const game::Board& board = Form1->board();
        const game::Ball kinds[] = {game::Ball::none, game::Ball::bright1, game::Ball::bright2,
                                    game::Ball::dim1, game::Ball::dim2};
        std::ostringstream why;
        for (int c = 1; c <= 8; ++c) {
            for (int r = 1; r <= 6; ++r) {
                for (int k = 1; k <= 4; ++k) {
                    const bool shown = Form1->ballPicture(kinds[k], {c, r})->isVisibleTo(Form1);
                    if (shown != (model.look[c][r] == k))
                        why << "cell " << c << "," << r << " picture " << k << " shown=" << shown
                            << " model=" << model.look[c][r] << "; ";
                }
                if (board.mark({c, r}) != model.mark[c][r])
                    why << "winMark " << c << "," << r << "; ";
            }
            if (board.columnFill[c - 1] != model.fill[c])
                why << "columnFill " << c << "; ";
            if (Form1->columnArea(c)->isEnabled() != model.columnsOpen)
                why << "click area of column " << c << "; ";
        }
        if (Form1->spieler1->isVisibleTo(Form1) != (model.toMove == 1) ||
            Form1->spieler2->isVisibleTo(Form1) != (model.toMove == 2))
            why << "indicators; ";
        QWidget* expectedFocus = model.focusOnWin ? static_cast<QWidget*>(Form1->win)
                                                  : static_cast<QWidget*>(Form1->check);
        if (QApplication::focusWidget() != expectedFocus)
            why << "focus; ";
        if (openedDialog_ != expectedDialog_)
            why << "opened " << name(openedDialog_) << " where " << name(expectedDialog_)
                << " should have opened; ";
        if (Form2->isVisible() || Form3->isVisible())
            why << "a dialog stayed open; ";
        if (why.str().empty())
            return std::nullopt;
        return why.str();
    }
};

// Plays a sequence on fresh windows; returns the index of the first event
// after which window and model differ, and why.
std::optional<std::pair<size_t, std::string>> play(const std::vector<Event>& events,
                                                   Counts* counts = nullptr) {
    createWindows();
    showMainWindow();
    (void)QTest::qWaitForWindowActive(Form1);
    Driver driver;
    std::optional<std::pair<size_t, std::string>> failure;
    for (size_t i = 0; i < events.size() && !failure; ++i)
        if (auto why = driver.apply(events[i]))
            failure = {{i, *why}};
    if (counts)
        *counts = driver.counts;
    destroyWindows();
    return failure;
}

// Drops events while the sequence still fails, to show a short one.
std::vector<Event> shorten(const std::vector<Event>& events) {
    return randomplay::shorten<Event>(events, [](const std::vector<Event>& fewer) {
        const auto failure = play(fewer);
        return failure ? std::optional(failure->first + 1) : std::nullopt;
    });
}

void runSeed(quint32 seed, long count, bool report) {
    std::vector<Event> events = randomplay::eventsOf(seed, count, randomEvent);
    Counts counts;
    auto failure = play(events, &counts);
    if (report)
        std::printf("seed %u: %ld events, %ld wins of player 1, %ld of player 2, %ld full boards, "
                    "%ld dialogs\n",
                    seed, count, counts.wins1, counts.wins2, counts.fullBoards, counts.dialogs);
    if (!failure)
        return;
    events.resize(failure->first + 1);
    if (events.size() > 3000)
        events.erase(events.begin(), events.end() - 3000); // keep shortening affordable
    std::vector<Event> shortest =
        qEnvironmentVariableIsSet("ZARVEL_NO_SHORTENING") ? events : shorten(events);
    auto again = play(shortest);
    ADD_FAILURE() << "seed " << seed << ": window and model differ after event " << failure->first
                  << ": " << failure->second << "\nshortened to " << shortest.size() << " events ("
                  << (again ? again->second : "no longer fails") << "):\n"
                  << randomplay::listing(shortest);
}

// 160,000 events in all, split so that ctest runs the seeds side by side.
class RandomPlaySeeds : public ::testing::TestWithParam<quint32> {};

TEST_P(RandomPlaySeeds, MatchTheModel) {
    runSeed(GetParam(), 20000, false);
}

INSTANTIATE_TEST_SUITE_P(Fixed, RandomPlaySeeds, ::testing::Range(1u, 9u));

// `make soak`: ZARVEL_SOAK_EVENTS events from ZARVEL_SOAK_SEED (or a new seed,
// printed), in rounds of 20,000 events on fresh windows.
TEST(RandomPlay, Soak) {
    if (!randomplay::soak("soak", "ZARVEL_SOAK_EVENTS", "ZARVEL_SOAK_SEED", 20000,
                          [](quint32 round, long count) { runSeed(round, count, true); }))
        GTEST_SKIP() << "set ZARVEL_SOAK_EVENTS to soak";
}

} // namespace
