// Placing a window in the middle of the screen the first time it is shown.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the top left corner of a window's frame goes so that the frame stands
// in the middle of the screen; never left of or above the screen's edge.
QPoint centredFramePosition(const QRect& screen, const QSize& frame);

// Asks the window manager now for the frame it will put around a window that
// has its title, flags and size, so that the answer can arrive while the
// window's contents are being made. Asking again before the answer has been
// read sends nothing.
void askForFrame(QWidget* window);

// Moves a window that has never been shown into the middle of its screen,
// counting the frame that the window manager puts around it.
void centreBeforeFirstShowing(QWidget* window);
