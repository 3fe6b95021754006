#include "modal.h"

#include "placement.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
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

} // namespace

void beforeFirstModalShowing(std::function<void()> prepare) {
    firstShowing = std::move(prepare);
}

void showModally(QWidget* dialog) {
    if (dialog->isVisible())
        return;
    if (firstShowing)
        std::exchange(firstShowing, {})();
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
