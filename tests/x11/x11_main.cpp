// Runs the window tests that need a real X server and window manager: a
// private Xvfb with openbox, and the program's windows on the toolkit's X11
// platform, in this process.
#include "../e2e/xsession.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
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
    // A window manager that has just started answers its first requests late:
    // one window framed first, so that the tests meet it ready.
    {
        QWidget first;
        first.setWindowTitle("zarvel-x11-tests-warm-up");
        first.show();
        XWindow framed;
        bool ready = false;
        for (int i = 0; i < 500 && !ready; ++i) {
            QTest::qWait(10); // waiting sends the toolkit's requests to the server
            ready = findWindow(*x, "zarvel-x11-tests-warm-up", framed, 0.02);
        }
        if (!ready) {
            std::fprintf(stderr, "the window manager framed no window\n");
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
