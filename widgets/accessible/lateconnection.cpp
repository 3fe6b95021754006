/*
 * Once accessibility turns active, a zero timer lets the current call finish first; then the
 * active window's state is told before the focus within it.
 */
#include "lateconnection.h"

#include "widgets/accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class LateConnection : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            QTimer::singleShot(0, qApp, tellActiveWindow);
    }

  private:
    static void tellActiveWindow() {
        QWidget* window = QApplication::activeWindow();
        if (!window)
            return;
        QAccessible::State activated;
        activated.active = true;
        tellState(window, activated);
        if (QWidget* focus = QApplication::focusWidget())
            tell(focus, QAccessible::Focus);
    }
};

} // namespace

void tellLateConnections() {
    // Static, since the toolkit keeps the pointer and calls the observer on later changes.
    static LateConnection observer;
    QAccessible::installActivationObserver(&observer);
}
