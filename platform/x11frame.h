// What an X window manager tells of the frames it draws around the program's
// windows, in device pixels. Nothing here does anything on other platforms.
#pragma once

#include <QMargins>
#include <QPoint>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Whether the program runs on an X server.
bool onX11();

// Asks the window manager for the frame it will put around a window that has
// its title, flags and size, so that the answer can arrive while the program
// goes on. Asking again before the answer has been read sends nothing, and
// neither does a window manager that takes no such requests.
void askWindowManagerForFrame(QWidget* window);

// Whether the window manager tells the frames it draws at all.
bool windowManagerTellsFrames();

// The frame that the window manager has told for the window (its
// _NET_FRAME_EXTENTS), waiting up to `wait` for the answer to a request sent
// before; none when it told nothing, or something malformed.
std::optional<QMargins> toldFrame(QWidget* window,
                                  std::chrono::milliseconds wait = std::chrono::milliseconds(0));

// Where the window stands in the frame window that the window manager has put
// around it, for a window manager that frames windows without telling: the
// client area's offset from the frame's top left corner, and the rest of the
// frame. None before the window has been framed.
std::optional<QMargins> frameInTree(QWidget* window);

// Where the window's client area stands on the screen, as the X server has it
// now (the toolkit learns of a move only once its event has come); none for a
// window not made yet.
std::optional<QPoint> clientOnScreen(QWidget* window);

// From now on, `told` runs whenever the window manager tells a new frame for
// one of the program's windows.
void whenFrameTold(std::function<void(QWidget* window)> told);
