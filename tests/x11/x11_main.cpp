// Runs the window tests that need a real X server and window manager: the
// program's windows on the toolkit's X11 platform, in this process.
#include "app/startup.h"
#include "support/xmain.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [&] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QApplication app(argc, argv);
        setUpForAllWindows();
        return RUN_ALL_TESTS();
    });
}
