#include "desktop.h"

#include "centred.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>

namespace desktop {

namespace {

std::string number(int n) {
    return std::to_string(n);
}

} // namespace

std::string xdo(const XSession& x, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return x.x(args);
}

// Openbox, woken from a stop just after the program's window went and came
// back, at times gives the new window the keys and draws its frame active
// without saying so on the root window.
bool isActive(const XSession& x, const std::string& id) {
    if (id.empty())
        return false;
    for (const char* which : {"getactivewindow", "getwindowfocus"}) {
        const std::string shown = xdo(x, {which});
        if (!shown.empty() && std::isdigit(static_cast<unsigned char>(shown[0])) &&
            std::stoul(shown) == std::stoul(id))
            return true;
    }
    return false;
}

void moveTo(const XSession& x, const XWindow& window, QPoint at) {
    const QPoint p = window.client.topLeft() + at;
    xdo(x, {"mousemove", number(p.x()), number(p.y())});
}

void clickIn(const XSession& x, const XWindow& window, QPoint at, int button) {
    moveTo(x, window, at);
    xdo(x, {"mousedown", number(button)});
    xdo(x, {"mouseup", number(button)});
}

// The window manager follows a drag in steps, each from the pointer's motion.
// A press on the caption soon after another click would be the second of a
// double click to some (fluxbox rolls the window up).
void dragByCaption(const XSession& x, const XWindow& window, QPoint by) {
    sleepFor(0.5);
    const QRect frame = window.frameRect();
    const QPoint caption(frame.left() + frame.width() / 3, frame.top() + window.frame.top() / 2);
    xdo(x, {"mousemove", number(caption.x()), number(caption.y())});
    sleepFor(0.05);
    xdo(x, {"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        sleepFor(0.05);
        const QPoint at = caption + by * step / 4;
        xdo(x, {"mousemove", number(at.x()), number(at.y())});
    }
    sleepFor(0.05);
    xdo(x, {"mouseup", "1"});
}

bool centredIn(const XWindow& window, const QRect& area) {
    return ::centredIn(window.frameRect(), area);
}

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Watches every window of the display for being mapped: those there now
// (a window manager's frames and the clients in them) and those made later.
class MapWatch {
  public:
    explicit MapWatch(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        watchTree(root_, 0);
        syncWithServer();
    }
    ~MapWatch() { xcb_disconnect(connection_); }
    bool ok() const { return root_ != XCB_WINDOW_NONE; }

    // The window titled `title` as it is mapped, once seen within `seconds`.
    xcb_window_t mapped(const std::string& title, double seconds) {
        const auto end = deadline(seconds);
        while (std::chrono::steady_clock::now() < end) {
            XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(connection_), &std::free);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
                poll(&fd, 1, 5);
                continue;
            }
            xcb_window_t window = XCB_WINDOW_NONE;
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY:
                window = reinterpret_cast<xcb_create_notify_event_t*>(event.get())->window;
                watchTree(window, 1);
                break;
            case XCB_REPARENT_NOTIFY:
                window = reinterpret_cast<xcb_reparent_notify_event_t*>(event.get())->window;
                watch(window);
                break;
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window;
                break;
            default:
                break;
            }
            // A window made and mapped at once may be mapped before it is
            // watched: it is looked at once it is.
            if (window != XCB_WINDOW_NONE && isMapped(window) && nameOf(window) == title)
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    // Whether the keyboard focus comes to `window` within `seconds`.
    bool focusComesTo(xcb_window_t window, double seconds) {
        const auto end = deadline(seconds);
        do {
            XcbReply<xcb_get_input_focus_reply_t> focus(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
                &std::free);
            if (focus && focus->focus == window)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

  private:
    static std::chrono::steady_clock::time_point deadline(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    }
    void syncWithServer() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void watch(xcb_window_t window) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    // A window and its descendants, as deep as window managers nest frames.
    void watchTree(xcb_window_t window, int depth) {
        watch(window);
        if (depth > 4)
            return;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr),
            &std::free);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            watchTree(children[i], depth + 1);
    }
    bool isMapped(xcb_window_t window) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &std::free);
        return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    std::string nameOf(xcb_window_t window) {
        XcbReply<xcb_get_property_reply_t> name(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256),
                nullptr),
            &std::free);
        if (!name)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get()));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

} // namespace

::testing::AssertionResult typedAsItIsMapped(const XSession& x, pid_t program,
                                             const std::string& title,
                                             const std::function<void()>& open,
                                             const std::function<void()>& type,
                                             bool focusHandedOut) {
    MapWatch watch(x.display());
    if (!watch.ok())
        return ::testing::AssertionFailure() << "cannot watch the display";
    std::atomic<xcb_window_t> seen = XCB_WINDOW_NONE;
    // Joined however open() ends, by a throw too.
    std::jthread watcher([&] {
        seen = watch.mapped(title, 20);
        if (seen != XCB_WINDOW_NONE)
            kill(program, SIGSTOP);
    });
    open();
    watcher.join();
    if (seen == XCB_WINDOW_NONE)
        return ::testing::AssertionFailure() << title << " was not seen mapped";
    const bool focused = !focusHandedOut || watch.focusComesTo(seen, 20);
    if (focused)
        type();
    // Time for the window manager to act on what was typed (Alt+F4 is its).
    sleepFor(0.2);
    kill(program, SIGCONT);
    if (!focused)
        return ::testing::AssertionFailure() << title << " never got the keyboard focus";
    return ::testing::AssertionSuccess();
}

} // namespace desktop
