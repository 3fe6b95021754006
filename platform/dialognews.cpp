/*
 * Stands in front of Qt's own handling of window system events and sees each one before it is
 * delivered. A key meant for a blocked window is retargeted in place and then travels on as usual,
 * while the activation of a hidden window ends here.
 */
#include "dialognews.h"

#include "toolkitbehaviour.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

class DialogNews : public QWindowSystemEventHandler {
  public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            if (QWindow* modal = QGuiApplication::modalWindow();
                modal && blockedBy(key->window, modal))
                key->window = modal;
        }
        if (event->type == QWindowSystemInterfacePrivate::ActivatedWindow) {
            const QWindow* activated =
                static_cast<QWindowSystemInterfacePrivate::ActivatedWindowEvent*>(event)
                    ->activated.data();
            // A null window means that none of the program's windows is active any more, which the
            // toolkit must still hear.
            if (activated && !activated->isVisible())
                return true; // handled: there is nothing to activate
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

  private:
    // Whether `window` is one the modal window blocks: not the modal window,
    // nor one of its own (a context menu).
    static bool blockedBy(const QWindow* window, const QWindow* modal) {
        if (!window)
            return false;
        // Climbs the transient parents: a menu opened from the dialog meets the dialog and keeps
        // its keys, while a chain that ends without meeting it counts as blocked.
        for (const QWindow* w = window; w; w = w->transientParent())
            if (w == modal)
                return false;
        return true;
    }
};

} // namespace

void hearTheWindowSystemForDialogs() {
    // Qt keeps only the pointer, so the handler must outlive this call; the static flag installs
    // it once however often this is called.
    static DialogNews handler;
    static const bool installed = [] {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
        return true;
    }();
    (void)installed;
}
