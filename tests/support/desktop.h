// What a person does to the program's windows on a real X session, and what
// they see of them: the mouse and the keys through xdotool, and the window
// manager's own record of the windows.
#pragma once

#include "xsession.h"

#include <QPoint>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop {

inline const std::string mainTitle = "MOLVA-Software  ZARVEL";
inline const std::string helpTitle = "ZARVEL  HILFE";
inline const std::string infoTitle = "INFO";

// Runs xdotool with these arguments and returns what it printed.
std::string xdo(const XSession& x, std::vector<std::string> args);

// Whether the window is the active one as a user finds it: the window manager
// says so, or the keys go to it.
bool isActive(const XSession& x, const std::string& id);

// The pointer to a point of a window's client area, in device pixels.
void moveTo(const XSession& x, const XWindow& window, QPoint at);
void clickIn(const XSession& x, const XWindow& window, QPoint at, int button = 1);

// Drags a window by its caption bar, in steps as a hand does.
void dragByCaption(const XSession& x, const XWindow& window, QPoint by);

// Whether the window's frame stands in the middle of `area`, as the program
// centres it.
bool centredIn(const XWindow& window, const QRect& area);

// Puts the program in the state in which a busy machine has it when a person
// types at once into a window that has just appeared: `open` is run, the
// program `program` is stopped the moment the window titled `title` is mapped,
// `type` runs once the window manager has given that window the keyboard
// focus, and only then does the program go on, to find the map, the focus and
// whatever `type` did waiting together. Fails, saying why, when the window is
// not seen mapped or never gets the focus. Where no window manager hands out
// the focus (`focusHandedOut` false) the keys are typed at once, to wherever
// the focus was.
::testing::AssertionResult typedAsItIsMapped(const XSession& x, pid_t program,
                                             const std::string& title,
                                             const std::function<void()>& open,
                                             const std::function<void()>& type,
                                             bool focusHandedOut = true);

} // namespace desktop
