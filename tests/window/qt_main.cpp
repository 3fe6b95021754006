// Runs the window tests inside one application object on the offscreen
// platform, unless the caller chose another.
#include "app/startup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as the build does to hand them to ctest, starts no
    // toolkit: it would make itself a runtime folder in /tmp, outside the
    // tests' own home, which only ctest gives them.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpForAllWindows();
    return RUN_ALL_TESTS();
}
