#include "modal.h"

#include "platform/placement.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>
#include <utility>

namespace {

// Ends the dialog's own event loop when the dialog is hidden.
class HideWatcher : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

  private:
    QEventLoop& loop_;
};

std::function<void()> firstShowing;

// The window system tells of a dialog's activation only after the fact: a
// dialog closed at once after it was mapped (Enter or Alt+F4 typed as it
// appears) can be told active again after the program has hidden it. Taken
// as an activation, that would make the hidden dialog the active window, and
// the toolkit, finding the dialog's focused control hidden with it, would
// pass the focus on to the next control: the next showing would open with
// the focus where the user never put it. A hidden window is activated by
// nothing, so such news is dropped.
class NoActivationWhileHidden : public QWindowSystemEventHandler {
  public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::ActivatedWindow) {
            const QWindow* activated =
                static_cast<QWindowSystemInterfacePrivate::ActivatedWindowEvent*>(event)
                    ->activated.data();
            if (activated && !activated->isVisible())
                return true; // handled: there is nothing to activate
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }
};

void dropActivationsOfHiddenWindows() {
    static NoActivationWhileHidden handler;
    static const bool installed = [] {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
        return true;
    }();
    (void)installed;
}

} // namespace

void beforeFirstModalShowing(std::function<void()> prepare) {
    firstShowing = std::move(prepare);
}

void showModally(QWidget* dialog) {
    if (dialog->isVisible())
        return;
    if (firstShowing)
        std::exchange(firstShowing, {})();
    dropActivationsOfHiddenWindows();
    placeForShowing(dialog, dialog->parentWidget());
    QWidget* const opener = QApplication::activeWindow();
    QEventLoop loop;
    HideWatcher watcher(loop);
    dialog->installEventFilter(&watcher);
    // A dialog closed while iconified would otherwise ask to be mapped
    // iconified again, and the window manager would take its opener along.
    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
    dialog->show();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec); // the watcher leaves the dialog as it goes
    // The window that opened the dialog becomes the active one again, with the
    // focus where it had left it.
    if (opener && opener->isVisible())
        opener->activateWindow();
}
