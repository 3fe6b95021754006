#include "devicepixels.h"

#include "toolkitbehaviour.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
// The toolkit's platform layer, the one place that takes device pixels for a
// window's place; its conversion, so that the widget agrees with it.
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

QRect deviceGeometry(const QScreen* screen) {
    return screen->handle()->geometry();
}

QRect deviceGeometry(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle() ? handle->handle()->geometry() : QRect();
}

// The frame's place goes to the window manager with north-west gravity, which
// every window manager reads as the place of the frame's outer corner (some
// read no other): the toolkit sends that gravity for a window placed by its
// frame position (toolkitbehaviour.h).
void moveFrameTo(QWidget* window, QPoint frame) {
    window->createWinId();
    QWindow* handle = window->windowHandle();
    QPlatformWindow* platform = handle->handle();
    const QRect device(frame, platform->geometry().size());
    if (window->isHidden()) {
        // Showing the window would otherwise move it to where the widget
        // believes it is.
        const QRect logical = QHighDpi::fromNativeWindowGeometry(device, handle);
        window->setGeometry(logical);
        handle->setFramePosition(logical.topLeft());
    }
    platform->setGeometry(device);
}

// With static gravity, which names the client area's own place: the toolkit
// sends it for a window placed by its geometry (toolkitbehaviour.h).
void moveClientTo(QWidget* window, QPoint client) {
    QWindow* handle = window->windowHandle();
    QPlatformWindow* platform = handle->handle();
    const QRect device(client, platform->geometry().size());
    handle->setGeometry(QHighDpi::fromNativeWindowGeometry(device, handle));
    platform->setGeometry(device);
}
