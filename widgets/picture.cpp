#include "picture.h"

#include "accessible.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cstdlib>

Picture::Picture(QWidget* parent, const QString& name, const QPoint& position, const QPixmap& image)
    : QWidget(parent), image_(image) {
    setObjectName(name);
    setGeometry(QRect(position, image.deviceIndependentSize().toSize()));
    // The image covers the whole rectangle, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Picture::Picture(QWidget* parent, const QString& name, const QRect& area) : QWidget(parent) {
    setObjectName(name);
    setGeometry(area);
}

void Picture::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    // Only at ratios other than 1 and 2 is the picture resampled on its way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, image_);
}

// A click is a left press and a left release over this same picture. The
// second press of a double click arrives as a double-click event and is not
// a press (the toolkit would take it for one): it neither clicks again nor
// arms the release that follows it.
void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void Picture::mouseDoubleClickEvent(QMouseEvent*) {}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && isTopmostAt(event->position().toPoint()))
        click(From::mouse, event->globalPosition().toPoint());
}

// The release went to this picture because the press began here; it counts
// only if the pointer is still over it, with no other control on top.
bool Picture::isTopmostAt(const QPoint& position) const {
    if (!rect().contains(position))
        return false;
    const QWidget* frame = window();
    return frame->childAt(mapTo(frame, position)) == this;
}

bool Picture::takesClicks() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Picture::clicked));
}

// While a modal dialog is open, the other windows take no clicks.
void Picture::press() {
    const QWidget* modal = QApplication::activeModalWidget();
    if (isVisibleTo(window()) && (!modal || modal == window()))
        click(From::press);
}

// The toolkit passes a disabled picture's mouse events on to its window; a
// left release over it is still a click refused.
bool Picture::event(QEvent* event) {
    if (!isEnabled() && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && rect().contains(release->position().toPoint()))
            click(From::mouse, release->globalPosition().toPoint());
    }
    return QWidget::event(event);
}

// One command of a screen reader's user may reach the picture as up to two
// mouse clicks and a press: Orca's review click clicks where the pointer
// should be, clicks again at the centre 0.8 s later when it found the pointer
// not moved, and presses at last, over 1.6 s in all. A run of them is one
// click: on this same picture, each within a second of the one before, with
// no click on another between, at most one press (a second press is a
// second command), and its mouse clicks within two pixels of the first, as
// the pointer stays where the screen reader put it; two mouse clicks are one
// only while a screen reader listens. A player who means a move after
// another's hears the first move before it (longer to speak than a second),
// or moves the pointer: that move starts a run of its own.
void Picture::click(From from, QPoint at) {
    static struct {
        QPointer<const Picture> on;
        QElapsedTimer since;
        bool pressed = false, clicked = false;
        QPoint clickedAt;
    } run;
    constexpr qint64 nextWithin = 1000;   // ms
    constexpr int pointerStaysWithin = 2; // pixels
    const bool again =
        run.on == this && run.since.isValid() && run.since.elapsed() < nextWithin &&
        (from == From::press
             ? !run.pressed
             : !run.clicked || (QAccessible::isActive() &&
                                std::abs(at.x() - run.clickedAt.x()) <= pointerStaysWithin &&
                                std::abs(at.y() - run.clickedAt.y()) <= pointerStaysWithin));
    if (!again) {
        run.on = this;
        run.pressed = run.clicked = false;
    }
    run.since.start();
    if (from == From::press)
        run.pressed = true;
    else if (!run.clicked) {
        run.clicked = true;
        run.clickedAt = at;
    }
    if (again)
        return;
    if (isEnabled())
        emit clicked();
    else
        emit clickRefused();
}

// A picture looks the same enabled or disabled, so turning the column click
// areas off at the end of a game must not repaint the whole board beneath
// them; a screen reader still hears of the change.
void Picture::changeEvent(QEvent* event) {
    if (event->type() != QEvent::EnabledChange) {
        QWidget::changeEvent(event);
        return;
    }
    QAccessible::State disabled;
    disabled.disabled = true;
    tellState(this, disabled);
}

void setShown(QWidget* control, bool shown) {
    if (control->isHidden() == shown)
        control->setVisible(shown);
}
