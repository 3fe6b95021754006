#include "x11frame.h"

#include "ofprogram.h"
#include "xcb.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <thread>
#include <vector>

namespace {

using xcb::Reply;

struct FrameAtoms {
    xcb_atom_t request, extents;
};

// The atoms of the frame request, with those of the window manager's list,
// interned once, in one round trip.
FrameAtoms frameAtoms() {
    const auto found = xcb::atoms({"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
                                   "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"});
    return FrameAtoms{found.at(0), found.at(1)};
}

// The window's own X window, made now if need be. (winId() would make one for
// every control of the window's owner as well.)
xcb_window_t xWindowOf(QWidget* window) {
    window->createWinId();
    return static_cast<xcb_window_t>(window->internalWinId());
}

// The windows whose frame has been asked for and not yet read.
class FrameRequests : public QObject {
    Q_OBJECT

  public:
    explicit FrameRequests(QObject* application) : QObject(application) {}
    std::vector<xcb_window_t> asked;
};

// The window's _NET_FRAME_EXTENTS, if it has a well-formed one.
std::optional<QMargins> frameExtentsOf(xcb_window_t window) {
    const auto reply = xcb::property(window, frameAtoms().extents, XCB_ATOM_CARDINAL);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

bool onX11() {
    return xcb::connection() != nullptr;
}

// The answer arrives as a property of the window, within a few milliseconds.
void askWindowManagerForFrame(QWidget* window) {
    xcb_connection_t* connection = xcb::connection();
    if (!connection)
        return;
    const xcb_window_t id = xWindowOf(window);
    std::vector<xcb_window_t>& asked = ofProgram<FrameRequests>().asked;
    if (std::find(asked.begin(), asked.end(), id) != asked.end())
        return; // the answer is on its way
    const xcb_window_t root = xcb::root(connection);
    const xcb_atom_t request = frameAtoms().request;
    if (!xcb::windowManagerSupports(request))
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
    return onX11() && xcb::windowManagerSupports(frameAtoms().extents);
}

std::optional<QMargins> toldFrame(QWidget* window, std::chrono::milliseconds wait) {
    if (!onX11())
        return std::nullopt;
    const xcb_window_t id = xWindowOf(window);
    std::vector<xcb_window_t>& asked = ofProgram<FrameRequests>().asked;
    const bool waiting = std::find(asked.begin(), asked.end(), id) != asked.end();
    const auto deadline = std::chrono::steady_clock::now() + (waiting ? wait : wait.zero());
    for (;;) {
        if (const auto frame = frameExtentsOf(id)) {
            std::erase(asked, id);
            return frame;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}

std::optional<QMargins> frameInTree(QWidget* window) {
    xcb_connection_t* connection = xcb::connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // The frame is the window's ancestor just below the root.
    xcb_window_t frame = id;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    if (frame == id)
        return std::nullopt; // not framed (yet)
    // Asked at once: one round trip.
    const auto offsetAsked = xcb_translate_coordinates(connection, id, frame, 0, 0);
    const auto outerAsked = xcb_get_geometry(connection, frame);
    const auto innerAsked = xcb_get_geometry(connection, id);
    const Reply<xcb_translate_coordinates_reply_t> offset(
        xcb_translate_coordinates_reply(connection, offsetAsked, nullptr));
    const Reply<xcb_get_geometry_reply_t> outer(
        xcb_get_geometry_reply(connection, outerAsked, nullptr));
    const Reply<xcb_get_geometry_reply_t> inner(
        xcb_get_geometry_reply(connection, innerAsked, nullptr));
    if (!offset || !outer || !inner)
        return std::nullopt;
    // The frame window's own border is part of the frame.
    const int border = outer->border_width;
    const int left = offset->dst_x + border, top = offset->dst_y + border;
    return QMargins(left, top, outer->width + 2 * border - inner->width - left,
                    outer->height + 2 * border - inner->height - top);
}

std::optional<QPoint> clientOnScreen(QWidget* window) {
    xcb_connection_t* connection = xcb::connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, xcb::root(connection), 0, 0),
        nullptr));
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

void whenFrameTold(std::function<void(QWidget*)> told) {
    if (!onX11())
        return;
    const xcb_atom_t extents = frameAtoms().extents;
    xcb::hear([extents, told = std::move(told)](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == extents)
            if (QWidget* window = xcb::topLevelOf(change->window))
                told(window);
        return false;
    });
}

#include "x11frame.moc"
