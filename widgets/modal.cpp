#include "modal.h"

#include "platform/dialognews.h"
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
