// Start-up, memory and idle figures of the built game against the floor
// program, in a private X session with a window manager. Every figure is
// read from outside the process: the first paint from the window's pixels,
// memory from /proc, paints from the X server's damage reports.
#include "activity.h"
#include "support/games.h"
#include "support/layout.h"
#include "support/memory.h"
#include "support/xsession.h"
#include "table.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    const char* name;
    const char* path;
    // Whether the window's pixels show the first frame.
    std::function<bool(const std::uint8_t* bgrx)> painted;
    QPoint probe;
    std::vector<std::string> environment = {};
};

bool near(const std::uint8_t* bgrx, int r, int g, int b) {
    return std::abs(bgrx[2] - r) <= 12 && std::abs(bgrx[1] - g) <= 12 &&
           std::abs(bgrx[0] - b) <= 12;
}

class Probe {
  public:
    explicit Probe(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_))
            throw std::runtime_error("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        clientList_ = atom("_NET_CLIENT_LIST");
        wmPid_ = atom("_NET_WM_PID");
        auto* damage = xcb_damage_query_version_reply(
            c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr);
        std::free(damage);
        damageEvent_ = xcb_get_extension_data(c_, &xcb_damage_id)->first_event;
    }
    ~Probe() { xcb_disconnect(c_); }

    // The top-level window of a process, once the window manager lists it.
    xcb_window_t windowOf(pid_t pid) {
        auto* list = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        xcb_window_t found = 0;
        if (list) {
            const auto* ids = static_cast<xcb_window_t*>(xcb_get_property_value(list));
            const int n = xcb_get_property_value_length(list) / 4;
            for (int i = 0; i < n && !found; ++i) {
                auto* p = xcb_get_property_reply(
                    c_, xcb_get_property(c_, 0, ids[i], wmPid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
                if (p && xcb_get_property_value_length(p) == 4 &&
                    *static_cast<std::uint32_t*>(xcb_get_property_value(p)) == std::uint32_t(pid))
                    found = ids[i];
                std::free(p);
            }
            std::free(list);
        }
        return found;
    }

    bool pixelIs(xcb_window_t window, QPoint at, const Program& program) {
        auto* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, at.x(), at.y(), 2, 2, ~0u),
            nullptr);
        if (!image)
            return false; // not viewable yet
        const std::uint8_t* data = xcb_get_image_data(image);
        bool painted = true;
        for (int i = 0; i < 4; ++i)
            painted = painted && program.painted(data + 4 * i);
        std::free(image);
        return painted;
    }

    // From now on, every change of the screen is reported: damage to the
    // root window covers all drawing in the windows on it.
    void watchScreen() {
        screenDamage_ = xcb_generate_id(c_);
        xcb_damage_create(c_, screenDamage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_damage_subtract(c_, screenDamage_, XCB_NONE, XCB_NONE);
        drain();
    }

    void stopWatchingScreen() {
        xcb_damage_destroy(c_, screenDamage_);
        drain();
    }

    // Waits until the screen changes, or 50 ms at most so that nothing is
    // missed for good; false once `deadline` has passed.
    bool waitForScreenChange(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        bool changed = false;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                changed = changed || isDamage(event, screenDamage_);
                std::free(event);
            }
            if (changed || poll(&fd, 1, int(std::min<long>(left.count(), 50))) <= 0)
                break;
        }
        // Asks for the next report, so that one arrives for every change still
        // to come; what the screen shows is read after this.
        xcb_damage_subtract(c_, screenDamage_, XCB_NONE, XCB_NONE);
        xcb_flush(c_);
        return true;
    }

    // Counts the paints that reach the window during `seconds`.
    int paintsDuring(
        xcb_window_t window, double seconds, const std::function<void()>& meanwhile = [] {}) {
        const xcb_damage_damage_t damage = xcb_generate_id(c_);
        xcb_damage_create(c_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // Some servers report a window's whole area once as the damage object
        // is made; that is no paint of the program's, so it is dropped.
        sleepFor(0.05);
        drain();
        int paints = 0;
        meanwhile();
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                if (isDamage(event, damage))
                    ++paints;
                std::free(event);
            }
            sleepFor(0.01);
        }
        xcb_damage_destroy(c_, damage);
        xcb_flush(c_);
        return paints;
    }

    // The X windows inside `window`, at any depth.
    int windowsInside(xcb_window_t window) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        int count = xcb_query_tree_children_length(tree);
        for (int i = 0, n = count; i < n; ++i)
            count += windowsInside(children[i]);
        std::free(tree);
        return count;
    }

    // Moves a window of its own back and forth over `under`, `times` times,
    // as a window dragged across it does, and waits until the server has
    // carried out every move.
    void moveAWindowOver(xcb_window_t under, int times) {
        auto* at = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, under, root_, 0, 0), nullptr);
        auto* size = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, under), nullptr);
        if (!at || !size)
            throw std::runtime_error("the window to move over is gone");
        const int left = at->dst_x, top = at->dst_y, width = size->width - 160;
        std::free(at);
        std::free(size);
        const xcb_window_t mover = xcb_generate_id(c_);
        const std::uint32_t bypassTheWindowManager = 1;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, mover, root_, left, top, 160, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &bypassTheWindowManager);
        xcb_map_window(c_, mover);
        for (int i = 0; i < times; ++i) {
            const std::int32_t place[] = {left + (i * 7) % width, top + (i * 3) % 200};
            xcb_configure_window(c_, mover, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
            if (i % 500 == 499)
                drain();
        }
        xcb_destroy_window(c_, mover);
        drain();
    }

  private:
    bool isDamage(const xcb_generic_event_t* event, xcb_damage_damage_t damage) const {
        return (event->response_type & 0x7f) == damageEvent_ + XCB_DAMAGE_NOTIFY &&
               reinterpret_cast<const xcb_damage_notify_event_t*>(event)->damage == damage;
    }

    // Waits for the server to have seen every request so far, and drops the
    // events that arrived until then.
    void drain() {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    xcb_atom_t atom(const char* name) {
        auto* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t clientList_, wmPid_;
    std::uint8_t damageEvent_ = 0;
    xcb_damage_damage_t screenDamage_ = 0;
};

// Where the programs' own complaints go: they are not figures.
int quiet() {
    static const int devnull = open("/dev/null", O_WRONLY);
    return devnull;
}

struct Started {
    Child process;
    xcb_window_t window = 0;
    double milliseconds = 0;
};

Started start(const Program& program, XSession& x, Probe& probe) {
    Started s;
    probe.watchScreen();
    const auto t0 = Clock::now();
    s.process =
        Child({program.path}, x.display(), {{quiet(), STDERR_FILENO}}, false, program.environment);
    const auto deadline = t0 + std::chrono::seconds(20);
    // The window is looked at only when the screen has changed, so the probe
    // puts no load of its own on the X server while the program starts.
    while (probe.waitForScreenChange(deadline)) {
        if (!s.window)
            s.window = probe.windowOf(s.process.pid());
        if (s.window && probe.pixelIs(s.window, program.probe, program)) {
            s.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            probe.stopWatchingScreen();
            return s;
        }
    }
    throw std::runtime_error(std::string(program.name) + " showed no first frame");
}

struct Memory {
    double rss, hwm, pss; // MiB
};

Memory memoryOf(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    return {memory::kilobytes(base + "/status", "VmRSS") / 1024.0,
            memory::kilobytes(base + "/status", "VmHWM") / 1024.0,
            memory::kilobytes(base + "/smaps_rollup", "Pss") / 1024.0};
}

struct Idle {
    long ticks, switches;
    int paints;
};

Idle idleFor(Started& s, Probe& probe, double seconds) {
    const auto before = activity(s.process.pid());
    const int paints = probe.paintsDuring(s.window, seconds);
    const auto after = activity(s.process.pid());
    return {after.first - before.first, after.second - before.second, paints};
}

std::string showIdle(const Idle& i) {
    return std::to_string(i.ticks) + " ticks, " + std::to_string(i.switches) + " switches, " +
           std::to_string(i.paints) + " paints";
}

// The CPU seconds the program spends while a window is dragged over its main
// window 30,000 times; the median of three such storms, as one storm's figure
// varies by a third from run to run.
Spread cpuForMovesOver(const Started& s, Probe& probe) {
    std::vector<double> storms;
    for (int storm = 0; storm < 3; ++storm) {
        const long before = activity(s.process.pid()).first;
        probe.moveAWindowOver(s.window, 30000);
        sleepFor(1.0); // what the program still has to handle
        storms.push_back(double(activity(s.process.pid()).first - before) /
                         double(sysconf(_SC_CLK_TCK)));
    }
    return spread(storms);
}

// Opens the info dialog with a click and closes it with Enter on OK.
void openAndCloseInfo(XSession& x, xcb_window_t window) {
    x.x({"xdotool", "mousemove", "--window", std::to_string(window),
         std::to_string(layout::info.center().x()), std::to_string(layout::info.center().y()),
         "click", "1"});
    XWindow info;
    if (!findWindow(x, "INFO", info))
        throw std::runtime_error("the info dialog did not open");
    x.x({"xdotool", "key", "Return"});
    if (!windowGone(x, "INFO"))
        throw std::runtime_error("the info dialog did not close");
}

void winAGame(XSession& x, xcb_window_t window) {
    int height = 0;
    for (int column : games::quickWin) {
        height = (height + 1) % 4; // never two clicks at one spot: no double click
        x.x({"xdotool", "mousemove", "--window", std::to_string(window),
             std::to_string(layout::inColumn(column).x()), std::to_string(110 + 60 * height),
             "click", "1"});
    }
}

// Start-up and memory of the floor and the game, in alternating rounds after
// two warm-up rounds.
struct Rounds {
    std::vector<double> floorStart, gameStart;
    std::vector<Memory> floorMemory, gameMemory;
};

Rounds measure(const Program& floor, const Program& game, int runs, XSession& x, Probe& probe) {
    Rounds r;
    for (int run = -2; run < runs; ++run) {
        for (const Program* program : {&floor, &game}) {
            Started s = start(*program, x, probe);
            sleepFor(1.0);
            const Memory m = memoryOf(s.process.pid());
            if (run < 0)
                continue;
            (program == &floor ? r.floorStart : r.gameStart).push_back(s.milliseconds);
            (program == &floor ? r.floorMemory : r.gameMemory).push_back(m);
        }
    }
    return r;
}

Spread pick(const std::vector<Memory>& all, double Memory::*field) {
    std::vector<double> values;
    for (const Memory& m : all)
        values.push_back(m.*field);
    return spread(values);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    // No desktop's environment, whatever the session running the benchmark has.
    const std::vector<std::string> plainX11 = {"XDG_CURRENT_DESKTOP="};
    const Program floor{"floor",
                        FLOOR_BINARY,
                        [](const std::uint8_t* p) { return near(p, 0, 0, 0); },
                        {200, 150},
                        plainX11};
    const Program game{"game",
                       ZARVEL_BINARY,
                       [](const std::uint8_t* p) { return near(p, 191, 191, 0); },
                       {23, 23},
                       plainX11};
    XSession x;
    Probe probe(x.display());

    const Rounds plain = measure(floor, game, runs, x, probe);
    const Spread sf = spread(plain.floorStart), sg = spread(plain.gameStart);
    row("start-up to first paint (ms)", show(sf), show(sg), ratio(sg.median, sf.median),
        "<= 1.15x");
    for (const auto& [name, field] :
         {std::pair{"VmRSS (MiB)", &Memory::rss}, std::pair{"VmHWM (MiB)", &Memory::hwm},
          std::pair{"PSS (MiB)", &Memory::pss}}) {
        const Spread f = pick(plain.floorMemory, field), g = pick(plain.gameMemory, field);
        row(std::string(name) + ", 1 s after the first paint", show(f), show(g),
            ratio(g.median, f.median), std::string(name).rfind("VmHWM", 0) == 0 ? "-" : "<= 1.15x");
    }
    // The desktops' own environments, as their sessions set them; the floor
    // stays the bare window on plain X11. A Wayland session of these desktops
    // has the game on Xwayland, an X server like this one.
    for (const char* desktop : {"GNOME", "KDE", "XFCE", "sway"}) {
        Program onDesktop = game;
        onDesktop.environment = {"XDG_CURRENT_DESKTOP=" + std::string(desktop)};
        const Rounds r = measure(floor, onDesktop, runs, x, probe);
        const Spread f = spread(r.floorStart), g = spread(r.gameStart);
        const Spread fm = pick(r.floorMemory, &Memory::rss), gm = pick(r.gameMemory, &Memory::rss);
        row(std::string("XDG_CURRENT_DESKTOP=") + desktop + ": first paint (ms); VmRSS (MiB)",
            show(f) + "; " + show(fm), show(g) + "; " + show(gm),
            ratio(g.median, f.median) + "; " + ratio(gm.median, fm.median), "<= 1.15x; <= 1.15x");
    }

    Started f = start(floor, x, probe);
    Started g = start(game, x, probe);
    // The pointer rests away from both windows, as a still mouse would.
    x.x({"xdotool", "mousemove", "0", "0"});
    sleepFor(1.0);
    const Idle floorIdle = idleFor(f, probe, 5), gameIdle = idleFor(g, probe, 5);
    row("idle 5 s after start-up", showIdle(floorIdle), showIdle(gameIdle), "-",
        "0 ticks, 0 switches, 0 paints");
    winAGame(x, g.window);
    x.x({"xdotool", "mousemove", "0", "0"});
    sleepFor(1.0);
    row("idle 5 s after a won game", "-", showIdle(idleFor(g, probe, 5)), "-",
        "0 ticks, 0 switches, 0 paints");
    // The probe itself: a click on "Neues Spiel" must show up as paints.
    const int seen = probe.paintsDuring(g.window, 0.5, [&] {
        x.x({"xdotool", "mousemove", "--window", std::to_string(g.window), "109", "25", "click",
             "1"});
    });
    row("paints seen for one click on \"Neues Spiel\" (checks the probe)", "-",
        std::to_string(seen), "-", "> 0");

    // A dialog opened must not give the main window's controls X windows of
    // their own, which every window moved over the game would then expose.
    const int windowsBefore = probe.windowsInside(g.window);
    const Spread cpuBefore = cpuForMovesOver(g, probe);
    openAndCloseInfo(x, g.window);
    const int windowsAfter = probe.windowsInside(g.window);
    const Spread cpuAfter = cpuForMovesOver(g, probe);
    row("X windows inside the main window, before / after the first dialog", "-",
        std::to_string(windowsBefore) + " / " + std::to_string(windowsAfter), "-", "0 / 0");
    row("CPU for 30,000 window moves over the main window (s), before / after the first dialog",
        "-", show(cpuBefore, 2) + " / " + show(cpuAfter, 2),
        ratio(cpuAfter.median, cpuBefore.median), "after <= 1.15x before");
    return 0;
}
