// Monitors and windows in the window system's own pixels. On a scaled screen
// the toolkit's logical pixels are a rounded copy of these, and a window
// placed in logical pixels can stand a pixel away from where it was meant to:
// the frame of a window is counted in device pixels, so its place is too.
#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

QRect deviceGeometry(const QScreen* screen);

// The client area of a window that has its native window, on the screen.
QRect deviceGeometry(const QWidget* window);

// Asks for the window's frame, as the window manager draws it, to stand with
// its top left corner at `frame`: the window manager puts its frame there,
// whatever its size. The window keeps its size.
void moveFrameTo(QWidget* window, QPoint frame);

// Asks for a shown window's client area to stand with its top left corner at
// `client`.
void moveClientTo(QWidget* window, QPoint client);
