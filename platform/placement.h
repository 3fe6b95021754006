// Where the program's windows appear: at a window's first showing its frame
// stands in the middle of a monitor, and at every later showing where the
// user left it, whatever the window manager does with a window shown again.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the top left corner of a frame goes so that the frame stands in the
// middle of `area`; never left of or above its edge.
QPoint centredFramePosition(const QRect& area, const QSize& frame);

// Asks the window system now for the frame it will put around the window, so
// that the answer can arrive while the window's contents are being made.
void askForFrame(QWidget* window);

// Places a window that is about to be shown. At its first showing its frame
// is centred on the monitor that holds the middle of `guide`, or on the
// primary monitor when there is no guide or it is not shown; at every later
// showing the frame stands where it stood when the window was last hidden.
// A window manager that tells the frame only once the window is shown has the
// window centred again then, unless it has put the window elsewhere itself.
void placeForShowing(QWidget* window, const QWidget* guide = nullptr);
