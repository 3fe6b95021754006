#include "x11settings.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The settings manager tells of a change by changing this property of its
// window, which the toolkit watches.
class SettingsChanges : public QAbstractNativeEventFilter {
  public:
    explicit SettingsChanges(xcb_atom_t settings) : settings_(settings) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        return type == "xcb_generic_event_t" &&
               (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
               reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == settings_;
    }

  private:
    xcb_atom_t settings_;
};

} // namespace

void keepTheStartSettings() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface without a connection.
    if (!x11 || !x11->connection())
        return;
    const char name[] = "_XSETTINGS_SETTINGS";
    auto* reply = xcb_intern_atom_reply(
        x11->connection(), xcb_intern_atom(x11->connection(), 0, std::strlen(name), name), nullptr);
    if (!reply)
        return;
    static SettingsChanges changes(reply->atom);
    std::free(reply);
    qApp->installNativeEventFilter(&changes);
}
