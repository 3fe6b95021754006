#include "x11clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;

// A manager takes a copied text in a few milliseconds, under heavy load in
// tens of them.
constexpr auto handOverWait = 1000ms;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// Ends `loop` when the manager says that it has saved the clipboard: its
// answer to the request made from `requestor`.
class SavedWatch : public QAbstractNativeEventFilter {
  public:
    SavedWatch(xcb_window_t requestor, QEventLoop& loop) : requestor_(requestor), loop_(loop) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" &&
            (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
            reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == requestor_)
            loop_.quit();
        return false;
    }

  private:
    xcb_window_t requestor_;
    QEventLoop& loop_;
};

// Asks the clipboard manager, if one runs, to save what the clipboard holds
// (SAVE_TARGETS, the clipboard manager protocol of freedesktop.org), and
// waits a little for it to say that it has: meanwhile the
// toolkit answers its requests for the content.
void saveWithTheManager(xcb_connection_t* connection) {
    const xcb_atom_t manager = atom(connection, "CLIPBOARD_MANAGER");
    auto* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr);
    const bool managed = owner && owner->owner != XCB_NONE;
    std::free(owner);
    if (!managed)
        return;
    const xcb_window_t requestor = xcb_generate_id(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_create_window(connection, 0, requestor, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, requestor, manager, atom(connection, "SAVE_TARGETS"),
                          atom(connection, "ZARVEL_CLIPBOARD_SAVED"), XCB_CURRENT_TIME);
    xcb_flush(connection);
    QEventLoop loop;
    SavedWatch watch(requestor, loop);
    qApp->installNativeEventFilter(&watch);
    QTimer::singleShot(handOverWait, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeNativeEventFilter(&watch);
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);
}

} // namespace

void handTheClipboardOver() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) {
        saveWithTheManager(x11->connection());
        clipboard->clear(QClipboard::Clipboard);
    }
    // Only what the program owns: letting go of another's selection would
    // take it from that program.
    if (clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}
