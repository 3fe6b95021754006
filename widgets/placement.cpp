#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

QPoint centredFramePosition(const QRect& screen, const QSize& frame) {
    return {screen.left() + std::max(0, (screen.width() - frame.width()) / 2),
            screen.top() + std::max(0, (screen.height() - frame.height()) / 2)};
}

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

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

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The windows whose frame has been asked for and not yet read.
std::vector<xcb_window_t> asked;

} // namespace

// An X window manager tells the size of the frame it will put around a window
// before the window is mapped, when asked; the answer arrives as a property of
// the window, within a few milliseconds.
void askForFrame(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (std::find(asked.begin(), asked.end(), id) != asked.end())
        return; // the answer is on its way
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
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

namespace {

// The answer to a request sent before, waited for at most 200 ms; no frame if
// none was asked for or none came.
QMargins frameAnswer(QWidget* window) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto it = std::find(asked.begin(), asked.end(), id);
    if (it == asked.end())
        return {};
    asked.erase(it);
    xcb_connection_t* connection = x11Connection();
    const xcb_atom_t extents = frameAtoms(connection).extents;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    do {
        const auto reply = property(connection, id, extents, XCB_ATOM_CARDINAL);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
            // left, right, top, bottom
            return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// When the window manager did not tell the frame in time (a busy or just
// started one), the window is centred again as soon as its frame is known: at
// its first paint, or when the window manager has framed it, whichever comes
// last.
class LateFrameRecentring : public QObject {
  public:
    explicit LateFrameRecentring(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Move)
            centreOnceFramed();
        return false;
    }

  private:
    void centreOnceFramed() {
        const QRect frame = window_->frameGeometry();
        if (frame.size() == window_->size() || !window_->screen())
            return; // not framed yet
        window_->removeEventFilter(this);
        const QPoint centred = centredFramePosition(window_->screen()->geometry(), frame.size());
        if (frame.topLeft() != centred)
            window_->move(centred);
        deleteLater();
    }

    QWidget* window_;
};

} // namespace

void centreBeforeFirstShowing(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    askForFrame(window);
    const QMargins frame = frameAnswer(window);
    const QPoint framePosition =
        centredFramePosition(screen->geometry(), window->size().grownBy(frame));
    // Placed by its client area, which the window manager keeps where it is
    // asked to be and frames around it.
    window->setGeometry(QRect(framePosition + QPoint(frame.left(), frame.top()), window->size()));
    if (frame.isNull() && x11Connection())
        new LateFrameRecentring(window); // the frame will be known once it is shown
}
