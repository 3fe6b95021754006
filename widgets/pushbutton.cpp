#include "pushbutton.h"

// Enter clicks the button at once; the arrows move the focus as Tab and
// Shift+Tab do.
ButtonKey buttonKey(const QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ButtonKey::none;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ButtonKey::click;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return ButtonKey::focusBack;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return ButtonKey::focusOn;
    default:
        return ButtonKey::none;
    }
}

PushButton::PushButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& area)
    : KeyedButton(parent, name, caption, area) {
    // Enter is handled by the focused button itself. Outside a QDialog a push
    // button is neither a default nor an auto-default one, so Enter reaches no
    // button while the focus is elsewhere in its window.
}

OffscreenButton::OffscreenButton(QWidget* parent, const QString& name, const QString& caption,
                                 const QRect& area)
    : KeyedButton(parent, name, caption, area) {
    // Tab reaches them: a button takes the focus by the keyboard and the mouse.
}

// They lie beyond the window's right edge: there is never anything to draw.
void OffscreenButton::paintEvent(QPaintEvent*) {}
