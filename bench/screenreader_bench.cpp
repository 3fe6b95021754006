// The game as a screen reader meets it: a client on the accessibility bus,
// reading through libatspi with its cache on, presses the columns of a whole
// game and times each press until it hears the news of the move; then the
// game's CPU at rest while the client listens to every event. All of it on a
// private X session and a private session bus, on which the accessibility
// bus and its registry start as they do on a desktop.
//
//   screenreader_bench [PROGRAM]   (the built game when none is given)
#include "activity.h"
#include "atspi.h"
#include "support/desktop.h"
#include "support/games.h"
#include "support/readable.h"
#include "support/xsession.h"
#include "table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the programs' own complaints go: they are not figures.
int quiet() {
    static const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return devnull;
}

// Handles the bus's messages the moment they come, until `done` holds; the
// time it first held, or none after `seconds`. Unlike pumpUntil, it sleeps
// only in the main loop's own wait, so no pause of its own adds to the time.
std::optional<Clock::time_point> whenOnBus(const std::function<bool()>& done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // Wakes the wait now and then, so that the deadline is seen with nothing
    // coming.
    const guint wake = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    std::optional<Clock::time_point> at;
    while (Clock::now() < deadline) {
        if (done()) {
            at = Clock::now();
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(wake);
    return at;
}

// Lets the client take in what the bus brings, as a screen reader at rest.
void listenFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

// Every kind of event a client can listen to that the program sends.
const std::vector<std::string> everyEvent = {"object:", "window:", "focus:", "document:"};

struct Idle {
    long ticks, switches;
    size_t events;
};

Idle idleFor(pid_t pid, Listener& everything, double seconds) {
    everything.forget();
    const auto before = activity(pid);
    listenFor(seconds);
    const auto after = activity(pid);
    return {after.first - before.first, after.second - before.second, everything.heard().size()};
}

std::string showIdle(const Idle& i) {
    return std::to_string(i.ticks) + " ticks, " + std::to_string(i.switches) + " switches, " +
           std::to_string(i.events) + " events";
}

// The frame of the program's main window, once it is active and, for the
// game, holds its eight columns.
Node frameOf(const Child& program, const std::string& title, bool withColumns) {
    Node frame;
    const bool up = pumpUntil([&] {
        const Node application = applicationOf(program.pid());
        frame = title.empty() ? application.child(0) : application.find(title, ATSPI_ROLE_FRAME);
        if (!frame.is(ATSPI_STATE_ACTIVE))
            return false;
        for (int c = 1; withColumns && c <= 8; ++c)
            if (!frame.find("Spalte " + std::to_string(c), ATSPI_ROLE_PUSH_BUTTON))
                return false;
        return true;
    });
    if (!up)
        throw std::runtime_error("the program's window did not come up on the bus");
    return frame;
}

// Whether a notification has shown since the listener last forgot, saying
// `news` first, as the news of a move begins with the move.
bool heardNewsOf(const Listener& heard, const std::string& news) {
    for (const Listener::Heard& event : heard.heard())
        if (event.role == ATSPI_ROLE_NOTIFICATION && event.detail1 == 1 &&
            event.source.rfind(news, 0) == 0)
            return true;
    return false;
}

// Plays the drawn game by the columns' press actions, one press at a time
// once the game and the client are at rest: the milliseconds from each press
// to the news of its move.
std::vector<double> pressesToNews(const Node& frame, Listener& heard) {
    std::vector<Node> columns(9);
    for (int c = 1; c <= 8; ++c)
        columns[c] = frame.find("Spalte " + std::to_string(c), ATSPI_ROLE_PUSH_BUTTON);
    std::vector<double> times;
    int fill[9] = {};
    int player = 1;
    for (const int c : games::drawn) {
        const std::string news = std::string(player == 1 ? "Gelb" : "Blau") + " in " +
                                 readable::place(c, ++fill[c]) + ".";
        player = 3 - player;
        listenFor(0.2);
        heard.forget();
        const auto pressed = Clock::now();
        if (!columns[c].press())
            throw std::runtime_error("Spalte " + std::to_string(c) + " has no press action");
        const auto at = whenOnBus([&] { return heardNewsOf(heard, news); }, 10);
        if (!at)
            throw std::runtime_error("no news of \"" + news + "\" within 10 s");
        times.push_back(std::chrono::duration<double, std::milli>(*at - pressed).count());
    }
    return times;
}

int measure(const std::string& game) {
    XSession x;
    Child bus;
    const std::string address = startSessionBus(bus, x.display());
    if (address.empty())
        throw std::runtime_error("the session bus did not start");
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    connectToAccessibilityBus();
    // Listening as a screen reader does has the program send what keeps the
    // client's cache current.
    Listener screenReader(kindsAScreenReaderHears());
    Listener heard({"object:state-changed:showing"});
    Listener everything(everyEvent);
    // No desktop's environment, whatever the session running the benchmark has.
    const std::vector<std::string> plainX11 = {"XDG_CURRENT_DESKTOP="};

    Idle floorIdle;
    {
        Child floor({FLOOR_BINARY}, x.display(), {{quiet(), STDERR_FILENO}}, false, plainX11);
        frameOf(floor, "", false);
        listenFor(1.0);
        floorIdle = idleFor(floor.pid(), everything, 5);
    }
    Child program({game}, x.display(), {{quiet(), STDOUT_FILENO}, {quiet(), STDERR_FILENO}}, false,
                  plainX11);
    const Node frame = frameOf(program, desktop::mainTitle, true);
    listenFor(1.0);
    const Idle startIdle = idleFor(program.pid(), everything, 5);
    row("idle 5 s after start-up, a screen reader listening to every event", showIdle(floorIdle),
        showIdle(startIdle), "-", "0 ticks, 0 switches, 0 events");

    everything.forget();
    const std::vector<double> times = pressesToNews(frame, heard);
    const size_t heardInPlay = everything.heard().size();
    row("press of a column to the news of its move heard, cache on (ms), " +
            std::to_string(times.size()) + " presses",
        "-", show(spread(times)), "-", "-");
    // The listener itself: the moves must reach it, or its silence at rest
    // says nothing.
    row("events heard during those presses (checks the listener)", "-", std::to_string(heardInPlay),
        "-", "> 0");
    listenFor(1.0);
    row("idle 5 s after a drawn game played by presses, a screen reader listening", "-",
        showIdle(idleFor(program.pid(), everything, 5)), "-", "0 ticks, 0 switches, 0 events");
    if (program.wait(0) != -1)
        throw std::runtime_error("the game ended under the benchmark");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return measure(argc > 1 ? argv[1] : ZARVEL_BINARY);
    } catch (const std::exception& e) {
        // Caught, so that the programs and buses started are ended on the way out.
        std::fprintf(stderr, "screenreader_bench: %s\n", e.what());
        return 1;
    }
}
