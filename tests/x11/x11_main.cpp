// Runs the window tests that need a real X server and window manager: a
// private Xvfb with openbox, and the program's windows on the toolkit's X11
// platform, in this process.
#include "app/startup.h"
#include "support/xsession.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

XSession* session = nullptr;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // only names them: no X session needed
    auto x = std::make_unique<XSession>();
    session = x.get();
    setenv("DISPLAY", x->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    setUpForAllWindows();
    return RUN_ALL_TESTS();
}
