/*
 * Gives the X11 code access to the toolkit's own X connection, with cached atoms, property reads
 * and a way to hear native events. One Server object, reached through ofProgram, holds the shared
 * state: atoms fills its cache, hear and stopHearing edit its list of listeners, and the toolkit's
 * event filter hands events to that list. windowManagerSupports joins these parts: it reads a root
 * window property once, then relies on a listener to drop the cached list when the window manager
 * changes.
 */
#include "xcb.h"

#include "ofprogram.h"
#include "toolkitbehaviour.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace xcb {

namespace {

// What the program knows of its X server, for as long as its connection
// lives: the listeners to its events, each handed every event in turn; the
// atoms interned; the window manager's _NET_SUPPORTED, as last read.
class Server : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit Server(QObject* application) : QObject(application) {
        qApp->installNativeEventFilter(this);
    }

    // Ids start at 1 and are not handed out again, so removing with 0 or an id already removed
    // matches nothing. Listeners are called in the order they were added.
    int add(Listener heard) {
        listeners_.emplace_back(++last_, std::move(heard));
        return last_;
    }
    void remove(int listener) {
        std::erase_if(listeners_, [listener](const auto& l) { return l.first == listener; });
    }

    // Returning true makes the toolkit drop the event. The message is an X event only under this
    // type name, hence the check before the cast.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        bool ignored = false;
        // The copy also keeps the loop valid when a listener calls hear, which may reallocate the
        // vector; a listener added that way first hears the next event.
        const auto listeners = listeners_; // a listener may stop hearing meanwhile
        // The call stands left of the ||, so later listeners still run after one has answered
        // true. Answers of true, then false, leave the event ignored.
        for (const auto& listener : listeners)
            ignored = listener.second(event) || ignored;
        return ignored;
    }

    std::map<std::string, xcb_atom_t> interned;
    // No value means not yet read, or out of date; an empty list means read, with nothing
    // supported. Only the first makes windowManagerSupports ask the server.
    std::optional<std::vector<xcb_atom_t>> supported;
    // Stays set when `supported` is reset, so that reading the list again does not add a second
    // listener.
    bool watchingForAnotherWindowManager = false;

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int last_ = 0;
};

// A window manager that comes or goes sets or removes the root window's
// _NET_SUPPORTING_WM_CHECK, and its own _NET_SUPPORTED. The toolkit selects
// the root window's property changes itself (it keeps the work area); they
// are selected here too unless it already has, keeping whatever it selects.
void watchForAnotherWindowManager(xcb_connection_t* server,
                                  const xcb_get_window_attributes_reply_t* selected) {
    // The mask belongs to the connection, which is the toolkit's too, and a change replaces it
    // whole, so the old bits are carried over. Without a reply they are unknown, and the mask is
    // left alone.
    if (selected && !(selected->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const std::uint32_t mask = selected->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(server, root(server), XCB_CW_EVENT_MASK, &mask);
    }
    const auto names = atoms({"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"});
    hear([names](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Only drops the list: the next windowManagerSupports call reads it again. The window is
        // not compared, as a match on another one costs no more than an extra read.
        if (std::find(names.begin(), names.end(), change->atom) != names.end())
            ofProgram<Server>().supported.reset();
        return false;
    });
}

} // namespace

xcb_connection_t* connection() {
    // Null before the application object exists, and on a platform without the X11 interface.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::vector<xcb_atom_t> atoms(std::initializer_list<const char*> names) {
    xcb_connection_t* server = connection();
    if (!server)
        return std::vector<xcb_atom_t>(names.size(), XCB_ATOM_NONE);
    auto& interned = ofProgram<Server>().interned;
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    // The requests all go out before the first reply is awaited, so several new names cost one
    // round trip. A new name given twice is asked twice and gets the same atom.
    for (const char* name : names)
        if (!interned.contains(name))
            asked.emplace_back(name, xcb_intern_atom(server, 0, std::strlen(name), name));
    for (const auto& [name, cookie] : asked) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(server, cookie, nullptr));
        // A failed request is cached as XCB_ATOM_NONE as well, so that name is not asked again.
        interned[name] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    std::vector<xcb_atom_t> found;
    // The result follows the order of `names`, cached or not, so callers can pick atoms by
    // position.
    for (const char* name : names) {
        const auto known = interned.find(name);
        found.push_back(known != interned.end() ? known->second : xcb_atom_t(XCB_ATOM_NONE));
    }
    return found;
}

xcb_atom_t atom(const char* name) {
    return atoms({name}).front();
}

QWidget* topLevelOf(xcb_window_t window) {
    // internalWinId makes no X window, unlike winId, so the search leaves the widgets as they are.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->testAttribute(Qt::WA_WState_Created) && top->internalWinId() == window)
            return top;
    return nullptr;
}

Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_connection_t* server = connection();
    if (!server)
        return nullptr;
    // The length counts units of 4 bytes; the largest one brings the value whole in one reply. A
    // missing property still gets a reply, with format 0, and one of another type a reply without
    // a value, so callers must check format and length, not just for null.
    const auto whole = std::numeric_limits<std::uint32_t>::max();
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        server, xcb_get_property(server, 0, window, name, type, 0, whole), nullptr));
}

bool windowManagerSupports(xcb_atom_t feature) {
    xcb_connection_t* server = connection();
    if (!server)
        return false;
    auto& supported = ofProgram<Server>().supported;
    if (!supported) {
        // Both asked at once, the first time: one round trip.
        bool& watching = ofProgram<Server>().watchingForAnotherWindowManager;
        const xcb_atom_t list = atoms({"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"}).front();
        const auto whole = std::numeric_limits<std::uint32_t>::max();
        const auto listed =
            xcb_get_property(server, 0, root(server), list, XCB_ATOM_ATOM, 0, whole);
        if (!watching) {
            watching = true;
            const Reply<xcb_get_window_attributes_reply_t> selected(xcb_get_window_attributes_reply(
                server, xcb_get_window_attributes(server, root(server)), nullptr));
            watchForAnotherWindowManager(server, selected.get());
        }
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(server, listed, nullptr));
        // Filled even when the reply failed or has another format: the empty list is then the
        // answer for every feature, at no further cost, until the watcher resets it.
        supported.emplace();
        if (reply && reply->format == 32) {
            const auto* all = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            // The length is in bytes: 40 bytes hold 10 atoms.
            const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
            supported->assign(all, all + count);
        }
    }
    return std::find(supported->begin(), supported->end(), feature) != supported->end();
}

// The id is what stopHearing takes; a listener meant to last as long as the connection can ignore
// it.
int hear(Listener heard) {
    return ofProgram<Server>().add(std::move(heard));
}

void stopHearing(int listener) {
    // The application's end takes every listener with it.
    if (Server* server = ofProgramIfMade<Server>())
        server->remove(listener);
}

} // namespace xcb

#include "xcb.moc"
