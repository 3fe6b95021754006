#include "modal.h"

#include "platform/placement.h"
#include "platform/x11blocked.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <qpa/qwindowsysteminterface_p.h>
#include <utility>

namespace {

// Ends the dialog's own event loop when the dialog has been hidden: looked at
// once the event is handled, as a dialog hidden and shown again at once (to
// bring it to the front, below) stays open.
class HideWatcher : public QObject {
  public:
    HideWatcher(QEventLoop& loop, QWidget* dialog) : loop_(loop), dialog_(dialog) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] {
                if (dialog_->isHidden())
                    loop_.quit();
            });
        return false;
    }

  private:
    QEventLoop& loop_;
    QWidget* dialog_;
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
//
// Likewise a key typed into the dialog the moment it appears, before the
// window system has told of its activation, is told for the window that had
// the focus, the one the dialog blocks, and would be dropped: it goes to the
// dialog, as the person meant (where no window manager hands out the focus,
// the program gives it to the dialog only once it has heard the dialog is
// mapped).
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
        for (const QWindow* w = window; w; w = w->transientParent())
            if (w == modal)
                return false;
        return true;
    }
};

void hearTheWindowSystemForDialogs() {
    static DialogNews handler;
    static const bool installed = [] {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
        return true;
    }();
    (void)installed;
}

// A window manager (or compositor) that lets a click raise and activate the
// window a dialog blocks would leave the dialog behind it, out of sight, with
// the keys going to a window that takes none: the dialog comes back to the
// front and takes the focus, as a modal dialog does on the desktop the game
// was made for. On X11 the toolkit passes the focus on to the dialog by
// itself, but raises nothing, and its request for the focus may come too
// late to count; so there a press on the blocked window brings the dialog
// back. Elsewhere the blocked window's taking the focus does.
class KeepInFront : public QObject {
  public:
    explicit KeepInFront(QWidget* dialog)
        : dialog_(dialog), presses_(watchPressesOnBlockedWindows([this] { bringBack(); })) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeepInFront::focusMoved);
    }

  private:
    void focusMoved(QWindow* now) {
        if (!now || !dialog_ || dialog_->isHidden())
            return;
        const QWindow* own = dialog_->windowHandle();
        if (QGuiApplication::modalWindow() != own)
            return;
        // The dialog's own windows (its context menu) may have the focus.
        for (const QWindow* window = now; window; window = window->transientParent())
            if (window == own)
                return;
        bringBack();
    }

    void bringBack() {
        if (!dialog_ || dialog_->isHidden())
            return;
        if (QGuiApplication::platformName().startsWith("wayland")) {
            // A compositor only marks a window that asks for the focus as
            // urgent (sway does), and a Wayland window cannot raise itself:
            // a window newly shown is put in front with the focus.
            dialog_->hide();
            dialog_->show();
            return;
        }
        dialog_->raise();
        dialog_->activateWindow();
    }

    QPointer<QWidget> dialog_;
    std::unique_ptr<QObject> presses_;
};

// The toolkit would put the focus on the dialog's first control only once the
// window system tells of the dialog's activation; a key typed into the dialog
// the moment it shows, before that news, would find no control to take it.
// So its first control (OK) holds the focus from the start, and at a later
// showing the control that had it when the dialog was closed keeps it.
void holdTheFocusFromTheStart(QWidget* dialog) {
    if (dialog->focusWidget())
        return;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(dialog)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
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
    hearTheWindowSystemForDialogs();
    placeForShowing(dialog, dialog->parentWidget());
    QWidget* const opener = QApplication::activeWindow();
    QEventLoop loop;
    HideWatcher watcher(loop, dialog);
    const KeepInFront inFront(dialog);
    dialog->installEventFilter(&watcher);
    // A dialog closed while iconified would otherwise ask to be mapped
    // iconified again, and the window manager would take its opener along.
    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
    dialog->show();
    holdTheFocusFromTheStart(dialog);
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec); // the watcher leaves the dialog as it goes
    // The window that opened the dialog becomes the active one again, with the
    // focus where it had left it.
    if (opener && opener->isVisible())
        opener->activateWindow();
}
