// Presses of a mouse button on a window that a modal dialog blocks, on X11:
// the toolkit drops them unseen, and leaves it to the window manager whether
// the dialog stays in front.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Runs `pressed` for every such press while the returned watcher lives, once
// the press has been handled; nothing on other platforms.
std::unique_ptr<QObject> watchPressesOnBlockedWindows(std::function<void()> pressed);
