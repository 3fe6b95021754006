#include "x11clipboard.h"

#include "ofprogram.h"
#include "xcb.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// A manager takes a copied text in a few milliseconds, under heavy load in
// tens of them.
constexpr auto handOverWait = 1000ms;

// Asks the clipboard manager, if one runs, to save what the clipboard holds
// (SAVE_TARGETS, the clipboard manager protocol of freedesktop.org), and
// waits a little for it to say that it has: meanwhile the
// toolkit answers its requests for the content.
void saveWithTheManager(xcb_connection_t* connection) {
    const auto names = xcb::atoms({"CLIPBOARD_MANAGER", "SAVE_TARGETS", "ZARVEL_CLIPBOARD_SAVED"});
    const xcb_atom_t manager = names.at(0);
    const xcb::Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return;
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, 0, requestor, xcb::root(connection), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, requestor, manager, names.at(1), names.at(2),
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    // Ends when the manager says that it has saved the clipboard: its answer
    // to the request made from `requestor`.
    QEventLoop loop;
    const int watch = xcb::hear([requestor, &loop](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
            reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == requestor)
            loop.quit();
        return false;
    });
    QTimer::singleShot(handOverWait, &loop, &QEventLoop::quit);
    loop.exec();
    xcb::stopHearing(watch);
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);
}

// Whether the X server knows `candidate` as an atom.
bool isAtom(xcb_connection_t* connection, xcb_atom_t candidate) {
    xcb_generic_error_t* error = nullptr;
    const xcb::Reply<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, candidate), &error));
    std::free(error);
    return name != nullptr;
}

// Refuses a request for the selection whose target or property is no atom;
// whether it did.
bool refuseIfNoAtom(xcb_connection_t* connection, const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (isAtom(connection, request->target) &&
        (request->property == XCB_NONE || isAtom(connection, request->property)))
        return false;
    xcb_selection_notify_event_t refusal{};
    refusal.response_type = XCB_SELECTION_NOTIFY;
    refusal.time = request->time;
    refusal.requestor = request->requestor;
    refusal.selection = request->selection;
    refusal.target = request->target;
    refusal.property = XCB_NONE;
    // A requestor that is gone is no fault of ours: the error is dropped.
    std::free(xcb_request_check(connection,
                                xcb_send_event_checked(connection, 0, request->requestor,
                                                       XCB_EVENT_MASK_NO_EVENT,
                                                       reinterpret_cast<const char*>(&refusal))));
    return true;
}

// Refuses such requests for as long as the connection lives.
class NoAtomRefusal : public QObject {
    Q_OBJECT

  public:
    explicit NoAtomRefusal(QObject* application) : QObject(application) {
        xcb::hear([connection = xcb::connection()](const xcb_generic_event_t* event) {
            return refuseIfNoAtom(connection, event);
        });
    }
};

} // namespace

void refuseRequestsForWhatIsNoAtom() {
    // The offscreen platform offers the interface without a connection.
    xcb_connection_t* connection = xcb::connection();
    if (!connection)
        return;
    ofProgram<NoAtomRefusal>();
}

void handTheClipboardOver() {
    xcb_connection_t* connection = xcb::connection();
    if (!connection)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) {
        saveWithTheManager(connection);
        clipboard->clear(QClipboard::Clipboard);
    }
    // Only what the program owns: letting go of another's selection would
    // take it from that program.
    if (clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

#include "x11clipboard.moc"
