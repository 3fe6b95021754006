#include "picture.h"

#include "accessible.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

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
        click(From::mouse);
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
            click(From::mouse);
    }
    return QWidget::event(event);
}

void Picture::click(From from) {
    static struct {
        QPointer<const Picture> on;
        From from;
        QElapsedTimer since;
    } last;
    constexpr qint64 sameClickWithin = 500; // ms
    if (last.on == this && last.from != from && last.since.elapsed() < sameClickWithin)
        return;
    last.on = this;
    last.from = from;
    last.since.start();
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
