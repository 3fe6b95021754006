#include "x11frame.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FrameAtoms {
    xcb_atom_t request, supported, extents;
};

// The three atoms of the frame request, interned once, in one round trip.
const FrameAtoms& frameAtoms(xcb_connection_t* connection) {
    static const FrameAtoms atoms = [connection] {
        const char* const names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",
                                     "_NET_FRAME_EXTENTS"};
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char* name : names)
            cookies.push_back(xcb_intern_atom(connection, 0, std::strlen(name), name));
        std::vector<xcb_atom_t> found;
        for (xcb_intern_atom_cookie_t cookie : cookies) {
            XcbReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
            found.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        return FrameAtoms{found.at(0), found.at(1), found.at(2)};
    }();
    return atoms;
}

// The whole of a window's property.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type) {
    const auto whole = std::numeric_limits<std::uint32_t>::max();
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, name, type, 0, whole), nullptr),
            &std::free};
}

bool windowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    const auto supported =
        property(connection, root, frameAtoms(connection).supported, XCB_ATOM_ATOM);
    if (!supported || supported->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

// The window's own X window, made now if need be. (winId() would make one for
// every control of the window's owner as well.)
xcb_window_t xWindowOf(QWidget* window) {
    window->createWinId();
    return static_cast<xcb_window_t>(window->internalWinId());
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The windows whose frame has been asked for and not yet read.
std::vector<xcb_window_t> asked;

std::optional<QMargins> readFrame(xcb_connection_t* connection, xcb_window_t window) {
    const auto reply =
        property(connection, window, frameAtoms(connection).extents, XCB_ATOM_CARDINAL);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

QWidget* topLevelOf(xcb_window_t window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->testAttribute(Qt::WA_WState_Created) && top->internalWinId() == window)
            return top;
    return nullptr;
}

class FrameWatch : public QAbstractNativeEventFilter {
  public:
    explicit FrameWatch(std::function<void(QWidget*)> told) : told_(std::move(told)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == frameAtoms(x11Connection()).extents)
            if (QWidget* window = topLevelOf(change->window))
                told_(window);
        return false;
    }

  private:
    std::function<void(QWidget*)> told_;
};

} // namespace

bool onX11() {
    return x11Connection() != nullptr;
}

// The answer arrives as a property of the window, within a few milliseconds.
void askWindowManagerForFrame(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t id = xWindowOf(window);
    if (std::find(asked.begin(), asked.end(), id) != asked.end())
        return; // the answer is on its way
    const xcb_window_t root = rootOf(connection);
    const xcb_atom_t request = frameAtoms(connection).request;
    if (!windowManagerSupports(connection, root, request))
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    asked.push_back(id);
}

bool windowManagerTellsFrames() {
    xcb_connection_t* connection = x11Connection();
    return connection &&
           windowManagerSupports(connection, rootOf(connection), frameAtoms(connection).extents);
}

std::optional<QMargins> toldFrame(QWidget* window, std::chrono::milliseconds wait) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t id = xWindowOf(window);
    const bool waiting = std::find(asked.begin(), asked.end(), id) != asked.end();
    const auto deadline = std::chrono::steady_clock::now() + (waiting ? wait : wait.zero());
    for (;;) {
        if (const auto frame = readFrame(connection, id)) {
            std::erase(asked, id);
            return frame;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}

std::optional<QMargins> frameInTree(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // The frame is the window's ancestor just below the root.
    xcb_window_t frame = id;
    for (;;) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr),
            &std::free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    if (frame == id)
        return std::nullopt; // not framed (yet)
    XcbReply<xcb_translate_coordinates_reply_t> offset(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, frame, 0, 0), nullptr),
        &std::free);
    XcbReply<xcb_get_geometry_reply_t> outer(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr),
        &std::free);
    XcbReply<xcb_get_geometry_reply_t> inner(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!offset || !outer || !inner)
        return std::nullopt;
    // The frame window's own border is part of the frame.
    const int border = outer->border_width;
    const int left = offset->dst_x + border, top = offset->dst_y + border;
    return QMargins(left, top, outer->width + 2 * border - inner->width - left,
                    outer->height + 2 * border - inner->height - top);
}

std::optional<QPoint> clientOnScreen(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    XcbReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0),
            nullptr),
        &std::free);
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

void whenFrameTold(std::function<void(QWidget*)> told) {
    if (!onX11())
        return;
    static FrameWatch watch(std::move(told));
    qApp->installNativeEventFilter(&watch);
}
