#include "x11blocked.h"

#include "ofprogram.h"
#include "xcb.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The input extension's number on this server, asked once for the connection.
class InputExtension : public QObject {
    Q_OBJECT

  public:
    explicit InputExtension(QObject* application) : QObject(application) {
        xcb_connection_t* connection = xcb::connection();
        const char name[] = "XInputExtension";
        const xcb::Reply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr));
        opcode = std::uint8_t(reply && reply->present ? reply->major_opcode : 0);
    }
    std::uint8_t opcode = 0;
};

class BlockedPresses : public QObject {
  public:
    explicit BlockedPresses(std::function<void()> pressed) : pressed_(std::move(pressed)) {
        input_ = ofProgram<InputExtension>().opcode;
        listener_ = xcb::hear([this](const xcb_generic_event_t* event) { return heard(event); });
    }
    ~BlockedPresses() override { xcb::stopHearing(listener_); }

  private:
    bool heard(const xcb_generic_event_t* event) {
        const auto window = pressedWindow(event);
        if (window && blocked(*window))
            QTimer::singleShot(0, this, [this] { pressed_(); });
        return false;
    }

    // The window that a mouse button was pressed on: the toolkit hears the
    // mouse through the X input extension where the server has it, else
    // through the core events.
    std::optional<xcb_window_t> pressedWindow(const xcb_generic_event_t* event) const {
        const int type = event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS)
            return reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
        if (type != XCB_GE_GENERIC || !input_)
            return std::nullopt;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // A device event: its type, device and time, button, root, then the
        // window, 24 bytes in.
        constexpr std::uint16_t buttonPress = 4;
        if (generic->extension != input_ || generic->event_type != buttonPress)
            return std::nullopt;
        xcb_window_t window = 0;
        std::memcpy(&window, reinterpret_cast<const char*>(event) + 24, sizeof window);
        return window;
    }

    // Whether the X window is one of the program's that the modal window
    // blocks: not the modal window, nor one of its own (a context menu).
    static bool blocked(xcb_window_t id) {
        const QWindow* modal = QGuiApplication::modalWindow();
        if (!modal)
            return false;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->handle() || window->winId() != id)
                continue;
            for (const QWindow* w = window; w; w = w->transientParent())
                if (w == modal)
                    return false;
            return true;
        }
        return false;
    }

    std::function<void()> pressed_;
    std::uint8_t input_ = 0;
    int listener_ = 0;
};

} // namespace

std::unique_ptr<QObject> watchPressesOnBlockedWindows(std::function<void()> pressed) {
    xcb_connection_t* connection = xcb::connection(); // none offscreen
    if (!connection)
        return nullptr;
    return std::make_unique<BlockedPresses>(std::move(pressed));
}

#include "x11blocked.moc"
