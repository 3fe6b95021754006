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

// Moves a window that has never been shown into the middle of its screen,
// counting the frame that the window manager puts around it.
void centreBeforeFirstShowing(QWidget* window);
