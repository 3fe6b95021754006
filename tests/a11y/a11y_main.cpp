// Runs the screen-reader tests: a private X server with a window manager, a
// private session bus on which the accessibility bus and its registry start
// as they do on a desktop, and the built program with its accessibility on.
#include "support/xsession.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

XSession* session = nullptr;

namespace {

// A session bus of its own, as a desktop session starts one.
class SessionBus {
  public:
    SessionBus() {
        int addressPipe[2];
        if (pipe2(addressPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        daemon_ =
            Child({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                  session->display(), {{addressPipe[1], 3}});
        close(addressPipe[1]);
        std::string address;
        char c;
        while (read(addressPipe[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(addressPipe[0]);
        if (address.empty())
            throw std::runtime_error("the session bus did not start");
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }

  private:
    Child daemon_;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // only names them: no session needed
    auto x = std::make_unique<XSession>();
    session = x.get();
    setenv("DISPLAY", x->display().c_str(), 1);
    SessionBus bus;
    // The program's accessibility bridge starts without a screen reader
    // asking for it, as it does with one.
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    return RUN_ALL_TESTS();
}
