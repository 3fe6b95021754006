#include "pushbutton.h"

#include <QKeyEvent>

PushButton::PushButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& area)
    : QPushButton(caption, parent) {
    setObjectName(name);
    setGeometry(area);
    // Enter is handled below for this button alone; a default button would
    // also take Enter while the focus is elsewhere in its window.
    setAutoDefault(false);
    setDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain) {
        QPushButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}
