// Runs the screen-reader tests: a private X session, a private session bus on
// which the accessibility bus and its registry start as they do on a desktop,
// and the program's accessibility on without a screen reader asking for it.
#include "support/xmain.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [] {
        Child bus;
        const std::string address = startSessionBus(bus, session->display());
        if (address.empty())
            throw std::runtime_error("the session bus did not start");
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        return RUN_ALL_TESTS();
    });
}
