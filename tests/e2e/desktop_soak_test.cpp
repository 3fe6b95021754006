// Random play on a real X server: seeded random input through the X server to
// the built program (the sanitizer build in `make test-sanitize`), mixed with
// what a desktop does to its windows: iconify, restore, move, close requests,
// windows destroyed from outside, the window manager stopped, killed and
// started again, other programs taking the focus, the clipboard changing
// hands. Every few events the desktop is put straight and the program is
// looked at as a user would: it lives unless it was told to quit, "Info"
// opens a normal, active dialog and Alt+F4 closes it, the board shown is one
// that legal play can reach, nothing was printed, and memory stays flat.
#include "support/desktop.h"
#include "support/layout.h"
#include "support/memory.h"
#include "support/randomplay.h"
#include "support/screen.h"
#include "support/xsession.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace desktop;

// ---- the events ------------------------------------------------------------------

enum class Kind {
    click,
    doubleClick,
    tripleClick,
    drag,
    otherButton,
    wheel,
    key,
    keyHeldOverClicks, // input
    iconify,
    restore,
    move,
    closeRequest,
    destroy, // done to a window from outside
    stopWindowManager,
    killWindowManager,
    focusThief,
    clipboard, // done to the desktop
};
enum class Target { main, help, info, screen };

const char* const kindNames[] = {"click",
                                 "double click",
                                 "triple click",
                                 "drag",
                                 "button",
                                 "wheel",
                                 "key",
                                 "key held over clicks",
                                 "iconify",
                                 "restore",
                                 "move",
                                 "close request",
                                 "destroy",
                                 "stop the window manager",
                                 "kill the window manager",
                                 "focus thief",
                                 "clipboard"};
const char* const targetNames[] = {"main window", "help", "info", "screen"};

const char* const keys[] = {"Tab",    "shift+Tab", "Left",     "Right",     "Up",     "Down",
                            "space",  "Return",    "KP_Enter", "Escape",    "a",      "x",
                            "ctrl+c", "ctrl+a",    "ctrl+v",   "BackSpace", "Delete", "Home",
                            "End",    "F1",        "alt+F4",   "shift",     "alt"};
const char* const heldKeys[] = {"shift", "ctrl", "alt", "space", "Return"};

struct Event {
    Kind kind;
    Target target;
    // Places as fractions of the target's frame, from a little outside it.
    double x = 0, y = 0, x2 = 0, y2 = 0;
    int button = 1;
    int repeat = 1; // clicks over a held key
    std::string key;

    std::string text() const {
        std::ostringstream out;
        out << kindNames[int(kind)] << " on " << targetNames[int(target)];
        if (kind <= Kind::keyHeldOverClicks && kind != Kind::key)
            out << " at " << x << "," << y;
        if (kind == Kind::drag)
            out << " to " << x2 << "," << y2;
        if (kind == Kind::otherButton || kind == Kind::wheel)
            out << " button " << button;
        if (!key.empty())
            out << " key " << key;
        return out.str();
    }
};

Event randomEvent(QRandomGenerator& random) {
    struct Weighted {
        Kind kind;
        int weight;
    };
    static const Weighted kinds[] = {
        {Kind::click, 30},
        {Kind::doubleClick, 5},
        {Kind::tripleClick, 3},
        {Kind::drag, 5},
        {Kind::otherButton, 4},
        {Kind::wheel, 4},
        {Kind::key, 20},
        {Kind::keyHeldOverClicks, 3},
        {Kind::iconify, 4},
        {Kind::restore, 4},
        {Kind::move, 4},
        {Kind::closeRequest, 4},
        {Kind::destroy, 1},
        {Kind::stopWindowManager, 2},
        {Kind::killWindowManager, 1},
        {Kind::focusThief, 2},
        {Kind::clipboard, 3},
    };
    int total = 0;
    for (const auto& k : kinds)
        total += k.weight;
    int pick = random.bounded(total);
    Event e{kinds[0].kind, Target::main, 0, 0, 0, 0, 1, 1, {}};
    for (const auto& k : kinds) {
        if (pick < k.weight) {
            e.kind = k.kind;
            break;
        }
        pick -= k.weight;
    }
    const int where = random.bounded(100);
    e.target = where < 60   ? Target::main
               : where < 75 ? Target::help
               : where < 90 ? Target::info
                            : Target::screen;
    // Mostly inside, sometimes on the frame or just outside it.
    auto place = [&random] { return random.bounded(120) / 100.0 - 0.1; };
    e.x = place();
    e.y = place();
    e.x2 = place();
    e.y2 = place();
    e.button = e.kind == Kind::wheel ? 4 + random.bounded(2) : 2 + random.bounded(2);
    e.repeat = 1 + random.bounded(3);
    if (e.kind == Kind::key)
        e.key = keys[random.bounded(int(std::size(keys)))];
    if (e.kind == Kind::keyHeldOverClicks)
        e.key = heldKeys[random.bounded(int(std::size(heldKeys)))];
    // Clicks on the main window go to its commands a fifth of the time, so
    // that dialogs open and games restart often.
    if (e.target == Target::main && e.kind == Kind::click && random.bounded(5) == 0) {
        const QRect commands[] = {layout::newGame, layout::help, layout::info, layout::quit};
        const QRect command = commands[random.bounded(4)];
        e.x = -1 - command.center().x(); // a client point, told apart by its sign
        e.y = -1 - command.center().y();
    }
    return e;
}

// ---- looking at the screen ---------------------------------------------------------

// Why the board shown could not come from legal play, if it could not.
std::optional<std::string> illegal(const QImage& client) {
    std::map<char, int> count;
    const std::string art = screen::board(client);
    const std::string indicators = screen::indicators(client);
    const bool one = indicators.find('1') != std::string::npos;
    const bool two = indicators.find('2') != std::string::npos;
    const std::string shown = art + " indicators " + indicators;
    for (char c : art)
        ++count[c];
    if (count['?'])
        return "a cell shows something that is no ball: " + shown;
    for (int column = 0; column < 8; ++column)
        for (int row = 1; row < 6; ++row) // rows from the top; row 0 is the top row
            if (art[size_t(row * 9 + column)] == '.' && art[size_t((row - 1) * 9 + column)] != '.')
                return "a ball floats above an empty cell: " + shown;
    if (one && two)
        return "both indicators show: " + shown;
    const int yellow = count['Y'] + count['y'], blue = count['B'] + count['b'];
    if (yellow - blue != 0 && yellow - blue != 1)
        return "the players' balls differ by more than one: " + shown;
    const bool ended = count['y'] + count['b'] > 0;
    if (ended && (one || two))
        return "an indicator shows after the end of a game: " + shown;
    if (!ended && !(one || two) && count['Y'] + count['B'] > 0)
        return "no indicator during a game: " + shown;
    if (!ended && (one ? yellow != blue : two && yellow != blue + 1))
        return "the indicator shows the wrong player: " + shown;
    return std::nullopt;
}

// ---- the driver ----------------------------------------------------------------------

struct Counts {
    std::map<std::string, long> byKind;
    long checks = 0, restarts = 0, rssFirst = 0, rssLast = 0;
};

class Desktop {
  public:
    explicit Desktop(const std::string& errors) : errors_(errors) { start(); }

    // Sends one event; returns nothing, the program's answer is looked at by
    // check().
    void apply(const Event& e, Counts& counts) {
        ++counts.byKind[kindNames[int(e.kind)]];
        const std::optional<std::string> id = windowOf(e.target);
        const std::string wid = id.value_or("");
        switch (e.kind) {
        case Kind::click:
        case Kind::doubleClick:
        case Kind::tripleClick: {
            const int times = e.kind == Kind::click ? 1 : e.kind == Kind::doubleClick ? 2 : 3;
            const QPoint at = point(e, e.x, e.y);
            xdo({"mousemove", num(at.x()), num(at.y()), "click", "--repeat", num(times), "--delay",
                 "40", "1"});
            mayQuit_ = true;
            break;
        }
        case Kind::drag: {
            const QPoint from = point(e, e.x, e.y), to = point(e, e.x2, e.y2);
            xdo({"mousemove", num(from.x()), num(from.y()), "mousedown", "1", "mousemove",
                 num((from.x() + to.x()) / 2), num((from.y() + to.y()) / 2), "mousemove",
                 num(to.x()), num(to.y()), "mouseup", "1"});
            mayQuit_ = true;
            break;
        }
        case Kind::otherButton:
        case Kind::wheel: {
            const QPoint at = point(e, e.x, e.y);
            xdo({"mousemove", num(at.x()), num(at.y()), "click", num(e.button)});
            break;
        }
        case Kind::key:
            xdo({"key", e.key});
            mayQuit_ = mayQuit_ || e.key == "alt+F4";
            break;
        case Kind::keyHeldOverClicks: {
            std::vector<std::string> args{"keydown", e.key};
            for (int i = 0; i < e.repeat; ++i) {
                const QPoint at = point(e, e.x + 0.1 * i, e.y);
                for (const std::string& a : {std::string("mousemove"), num(at.x()), num(at.y()),
                                             std::string("click"), std::string("1")})
                    args.push_back(a);
            }
            args.push_back("keyup");
            args.push_back(e.key);
            xdo(args);
            mayQuit_ = true;
            break;
        }
        case Kind::iconify:
            if (id)
                xdo({"windowminimize", wid});
            break;
        case Kind::restore:
            if (id)
                xdo({"windowactivate", wid});
            break;
        case Kind::move:
            if (id)
                xdo({"windowmove", wid, num(std::max(0, int(e.x * 900))),
                     num(std::max(0, int(e.y * 700)))});
            break;
        case Kind::closeRequest:
            if (id) {
                x_->askToClose(wid);
                mayQuit_ = mayQuit_ || e.target == Target::main;
            }
            break;
        case Kind::destroy:
            if (id) {
                xdo({"windowclose", wid});
                if (e.target == Target::main)
                    mainDestroyed_ = mayQuit_ = true;
            }
            break;
        case Kind::stopWindowManager:
            if (x_->windowManagerRunning() && !wmStopped_) {
                x_->pauseWindowManager();
                wmStopped_ = true;
            } else {
                resumeWindowManager();
            }
            break;
        case Kind::killWindowManager:
            resumeWindowManager();
            if (x_->windowManagerRunning())
                x_->killWindowManager();
            else
                x_->restartWindowManager();
            break;
        case Kind::focusThief:
            if (thieves_.size() < 3 && !wmStopped_) {
                const QPoint at = point(e, e.x, e.y);
                thieves_.emplace_back(std::vector<std::string>{"xmessage", "-geometry",
                                                               "+" + num(std::max(0, at.x())) +
                                                                   "+" + num(std::max(0, at.y())),
                                                               "Hallo"},
                                      x_->display());
            }
            break;
        case Kind::clipboard:
            // xclip stays behind to serve the selection, away from our pipes.
            x_->x({"sh", "-c",
                   "printf 'Zwischenablage " + num(int(e.x * 1000)) +
                       "' | xclip -selection clipboard >/dev/null 2>&1"});
            break;
        }
    }

    // Puts the desktop straight and looks at the program; returns why it
    // fails, if it does.
    std::optional<std::string> check(Counts& counts) {
        ++counts.checks;
        xdo({"keyup", "shift", "ctrl", "alt", "space", "Return", "mouseup", "1"});
        resumeWindowManager();
        // A menu of the window manager's (a click on the desktop or a title
        // bar opens one) takes the next click; Escape closes it, and does
        // nothing in the game. The wheel on the desktop turns to another of
        // its desktops, where the program's windows do not show.
        xdo({"key", "Escape", "key", "Escape", "set_desktop", "0"});
        if (!x_->windowManagerRunning())
            x_->restartWindowManager();
        thieves_.clear();

        if (mainDestroyed_) { // it must end by itself
            const int status = game_.wait(20);
            if (status == -1)
                return "the main window was destroyed and the program goes on";
        }
        // Told to quit, the program may still be on its way out (the
        // sanitizers check for leaks as it ends): its window is gone already.
        if (mayQuit_ && search(mainTitle, false).empty())
            game_.wait(20);
        if (const int status = game_.wait(0); status != -1) {
            if (status != 0 || !mayQuit_)
                return "the program ended with status " + num(status) +
                       (mayQuit_ ? "" : " without being told to quit") + printed();
            ++counts.restarts;
            if (!start())
                return failure("started again, the program shows no main window");
        }
        if (auto news = printed(); !news.empty())
            return "the program printed:" + news;

        // Any dialog still open is closed as by its close box; the main
        // window comes back, active.
        for (const std::string& title : {helpTitle, infoTitle}) {
            const std::string open = search(title, false);
            if (open.empty() || state(open).empty())
                continue;
            x_->askToClose(open);
            if (!waitUntil([&] { return state(open).empty(); }))
                return failure(title + " does not close on a close request");
        }
        mayQuit_ = false;
        XWindow main;
        const bool back = waitUntil([&] {
            const std::string id = search(mainTitle, false);
            if (id.empty())
                return false;
            xdo({"windowactivate", id});
            return findWindow(*x_, mainTitle, main, 0.2) && active(main.id);
        });
        if (!back)
            return failure("the main window does not come back active");
        // Moved back onto the screen whole, to be looked at, if it is not;
        // clicked only once it stands still there. The move is asked for
        // again while the window is not there: a window manager just woken
        // or restarted may still be busy with the moves asked for before.
        const QRect screen(QPoint(0, 0), x_->screen());
        QRect last;
        auto lastMove = std::chrono::steady_clock::time_point();
        if (!waitUntil([&] {
                const QRect before = last;
                if (!findWindow(*x_, mainTitle, main, 0.2))
                    return false;
                last = main.client;
                const auto now = std::chrono::steady_clock::now();
                if (!screen.contains(main.frameRect()) &&
                    now - lastMove > std::chrono::seconds(1)) {
                    xdo({"windowmove", main.id, "40", "40"});
                    lastMove = now;
                    return false;
                }
                return last == before && screen.contains(main.frameRect()) && active(main.id);
            }))
            return failure("the main window does not come back onto the screen, active: its frame "
                           "at " +
                           place(main.frameRect()));

        // The sentinel: "Info" opens a normal, mapped, active dialog, and
        // Alt+F4 closes it.
        const QPoint info = main.client.topLeft() + layout::info.center();
        xdo({"mousemove", num(info.x()), num(info.y()), "click", "1"});
        XWindow dialog;
        if (!waitUntil([&] {
                return findWindow(*x_, infoTitle, dialog, 0.2) && active(dialog.id) &&
                       x_->x({"xprop", "-id", dialog.id, "WM_STATE"}).find("Normal") !=
                           std::string::npos;
            })) {
            const std::string what = findWindow(*x_, infoTitle, dialog, 0.2)
                                         ? "\"Info\" opens a dialog that is " + state(dialog.id) +
                                               (active(dialog.id) ? "" : ", not active")
                                         : std::string("\"Info\" opens no dialog");
            const std::string before = windows();
            xdo({"mousemove", num(info.x()), num(info.y()), "click", "1"});
            const bool second = waitUntil([&] { return findWindow(*x_, infoTitle, dialog, 0.2); });
            return failure(what + " (before: " + before + "; a second click " +
                           (second ? "opens it" : "does not either") + ")");
        }
        xdo({"key", "alt+F4"});
        if (!waitUntil([&] { return search(infoTitle, true).empty() && active(main.id); }))
            return failure("Alt+F4 does not close the info dialog");

        // Where the dialog stood, the board shows again once repainted: until
        // then it may read black there. A board that stays illegal is one.
        QImage board;
        waitUntil([&] { return !illegal(board = x_->screenshot().copy(main.client)); });
        if (auto why = illegal(board))
            return failure(*why);
        counts.rssLast = memory::resident(game_.pid());
        if (!counts.rssFirst && counts.checks > 3)
            counts.rssFirst = counts.rssLast;
        return std::nullopt;
    }

  private:
    // Why a check failed, with what the program printed and the screen kept.
    std::string failure(const std::string& why) {
        const std::string shot = E2E_SHOTS "/soak-x-failure.png";
        x_->screenshot().save(QString::fromStdString(shot));
        return why + printed() + "\n" + windows() + "(the screen: " + shot + ")";
    }
    // The program's windows as the X server and the window manager see them.
    std::string windows() {
        std::string all = "desktop " + x_->x({"xdotool", "get_desktop"}) + "active window " +
                          x_->x({"xdotool", "getactivewindow"});
        for (const std::string& title : {mainTitle, helpTitle, infoTitle}) {
            for (const std::string& id : windowIdsOf(*x_, title, false))
                all +=
                    title + " " + id + ": " + (state(id).empty() ? "withdrawn" : state(id)) +
                    " on desktop " +
                    x_->x({"sh", "-c", "xdotool get_desktop_for_window " + id + " | tr -d '\\n'"}) +
                    ", " + x_->x({"sh", "-c", "xwininfo -id " + id + " | grep 'Map State'"});
        }
        return all;
    }
    bool start() {
        if (!x_)
            x_ = std::make_unique<XSession>();
        const int errors = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        game_ = Child({ZARVEL_BINARY}, x_->display(), {{errors, STDERR_FILENO}});
        close(errors);
        seenErrors_ = 0;
        mainDestroyed_ = false;
        XWindow main;
        return findWindow(*x_, mainTitle, main, 20);
    }
    void resumeWindowManager() {
        if (wmStopped_)
            x_->resumeWindowManager();
        wmStopped_ = false;
    }
    // What the program printed since it was last looked at.
    std::string printed() {
        std::ifstream file(errors_);
        std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string news = all.substr(std::min(all.size(), seenErrors_));
        seenErrors_ = all.size();
        return news.empty() ? "" : "\n" + news;
    }
    std::string search(const std::string& title, bool visible) {
        return windowIdOf(*x_, title, visible);
    }
    // "Normal" or "Iconic" for a window the window manager knows (or knew,
    // if it is gone), "" for one not shown.
    std::string state(const std::string& id) {
        const std::string said = x_->x({"xprop", "-id", id, "WM_STATE"});
        for (const char* known : {"Normal", "Iconic"})
            if (said.find(known) != std::string::npos)
                return known;
        return "";
    }
    // The target's window if it is shown or iconified: a dialog that is not
    // open is left alone, as no desktop maps a window its program withdrew.
    std::optional<std::string> windowOf(Target target) {
        if (target == Target::screen)
            return std::nullopt;
        const std::string id = search(target == Target::main   ? mainTitle
                                      : target == Target::help ? helpTitle
                                                               : infoTitle,
                                      false);
        return id.empty() || state(id).empty() ? std::nullopt : std::optional(id);
    }
    bool active(const std::string& id) { return isActive(*x_, id); }
    // A point of the event's target window's frame, or of the screen.
    QPoint point(const Event& e, double fx, double fy) {
        const QRect screen(QPoint(0, 0), x_->screen());
        QRect frame = screen;
        if (e.target != Target::screen) {
            const std::string title = e.target == Target::main   ? mainTitle
                                      : e.target == Target::help ? helpTitle
                                                                 : infoTitle;
            XWindow window;
            if (findWindow(*x_, title, window, 0))
                frame = window.frameRect();
            if (fx < 0 && findWindow(*x_, title, window, 0)) // a client point
                return window.client.topLeft() + QPoint(int(-fx - 1), int(-fy - 1));
        }
        if (fx < 0)
            fx = 0.5, fy = 0.5;
        return {std::clamp(frame.left() + int(fx * frame.width()), 0, screen.width() - 1),
                std::clamp(frame.top() + int(fy * frame.height()), 0, screen.height() - 1)};
    }
    void xdo(const std::vector<std::string>& args) { desktop::xdo(*x_, args); }
    static std::string num(long n) { return std::to_string(n); }
    static std::string place(const QRect& r) {
        return num(r.width()) + "x" + num(r.height()) + "+" + num(r.x()) + "+" + num(r.y());
    }

    std::string errors_;
    std::unique_ptr<XSession> x_;
    Child game_;
    std::vector<Child> thieves_;
    size_t seenErrors_ = 0;
    bool mayQuit_ = false;       // an event since the last check could have quit
    bool mainDestroyed_ = false; // and this one must have
    bool wmStopped_ = false;
};

// ---- runs --------------------------------------------------------------------------

constexpr int checkEvery = 12;

// Plays the events, checking after every few and at the end; returns the
// number of events played when a check failed, and why.
std::optional<std::pair<size_t, std::string>> play(const std::vector<Event>& events,
                                                   Counts& counts) {
    // A run-time folder of its own, as a desktop session has, so that the
    // toolkit has nothing to say about it.
    // Removed when the tests end.
    static const QTemporaryDir runtime(QDir::tempPath() + "/zarvel-soak-x-XXXXXX");
    setenv("XDG_RUNTIME_DIR", qPrintable(runtime.path()), 1);
    const std::string errors =
        std::string(E2E_SHOTS) + "/soak-x-" + std::to_string(getpid()) + ".stderr";
    mkdir(E2E_SHOTS, 0755);
    Desktop desktop(errors);
    for (size_t i = 0; i < events.size(); ++i) {
        desktop.apply(events[i], counts);
        if ((i + 1) % checkEvery == 0 || i + 1 == events.size())
            if (auto why = desktop.check(counts))
                return {{i + 1, *why}};
    }
    return std::nullopt;
}

// Drops events while the sequence still fails, within a budget of tries: a
// run on a real desktop takes seconds, not microseconds.
std::vector<Event> shorten(const std::vector<Event>& events, int tries) {
    return randomplay::shorten<Event>(
        events,
        [](const std::vector<Event>& fewer) {
            Counts ignored;
            const auto failure = play(fewer, ignored);
            return failure ? std::optional(failure->first) : std::nullopt;
        },
        tries);
}

void runSeed(quint32 seed, long count) {
    const auto began = std::chrono::steady_clock::now();
    const std::vector<Event> events = randomplay::eventsOf(seed, count, randomEvent);
    Counts counts;
    auto failure = play(events, counts);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("soak-x seed %u: %ld events in %.0f s, %ld checks, %ld restarts, "
                "RSS %ld KiB after warming up, %ld KiB at the end\n",
                seed, count, seconds, counts.checks, counts.restarts, counts.rssFirst,
                counts.rssLast);
    for (const auto& [kind, n] : counts.byKind)
        std::printf("  %-24s %ld\n", kind.c_str(), n);
    if (failure) {
        // The program's state reaches back past the last check, but most
        // failures come from the last few intervals: the shortening starts
        // from those if they fail alone, from the whole run otherwise.
        std::vector<Event> failing(events.begin(), events.begin() + long(failure->first));
        const bool shortening = !qEnvironmentVariableIsSet("ZARVEL_NO_SHORTENING");
        const size_t recent = 10 * checkEvery;
        if (shortening && failing.size() > recent) {
            std::vector<Event> last(failing.end() - long(recent), failing.end());
            Counts ignored;
            if (play(last, ignored))
                failing = last;
        }
        const std::vector<Event> shortest =
            shortening && failing.size() <= recent ? shorten(failing, 12) : failing;
        ADD_FAILURE() << "seed " << seed << ": after event " << failure->first << ": "
                      << failure->second << "\n"
                      << (shortest.size() < failing.size() ? "shortened to " : "the ")
                      << shortest.size() << " events:\n"
                      << randomplay::listing(shortest);
        return;
    }
#ifndef __SANITIZE_ADDRESS__ // the sanitizers keep freed memory aside on purpose
    if (counts.rssFirst) {
        EXPECT_LT(counts.rssLast - counts.rssFirst, 8 * 1024) << "memory grows";
    }
#endif
}

// A few hundred events in all, split so that ctest runs the seeds side by side.
class DesktopSoakSeeds : public ::testing::TestWithParam<quint32> {};

TEST_P(DesktopSoakSeeds, KeepTheProgramAnswering) {
    runSeed(GetParam(), 96);
}

INSTANTIATE_TEST_SUITE_P(Fixed, DesktopSoakSeeds, ::testing::Range(1u, 5u));

} // namespace

// `make soak-x`: ZARVEL_SOAK_X_EVENTS events from ZARVEL_SOAK_X_SEED, or from
// a new seed, printed; skipped otherwise.
TEST(DesktopSoak, Long) {
    if (!randomplay::soak("soak-x", "ZARVEL_SOAK_X_EVENTS", "ZARVEL_SOAK_X_SEED", 2000, runSeed))
        GTEST_SKIP() << "set ZARVEL_SOAK_X_EVENTS to soak";
}
