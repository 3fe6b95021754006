// What the test programs that run in a real X session of their own share:
// the session, made once for all their tests.
#pragma once

#include "xsession.h"

#include <functional>
#include <memory>

class QApplication;

// The session the tests run in.
extern XSession* session;

// Waits up to `seconds`, handling this process's events, until `done` holds:
// for windows of this process, whose requests reach the server only then.
bool eventually(const std::function<bool()>& done, double seconds = 20);

// Whether this process hears, through the platform's one listener to the X
// server, a change it makes now to a window of its own, within `seconds`:
// then it has also heard every event that the server sent it before.
bool hearsTheServer(double seconds = 10);

// An application of the test's own, as a program makes one, for tests that
// make one and end it themselves (the program's main makes none for them).
std::unique_ptr<QApplication> anApplication();

// Starts a private X server with a window manager, points DISPLAY at it, and
// runs `tests` (which runs the tests and returns what RUN_ALL_TESTS returned)
// in it; only listing the tests needs no session.
int runInXSession(int argc, char** argv, const std::function<int()>& tests);
