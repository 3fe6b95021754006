// A program may end its application and make another, as a test program may:
// what the platform keeps of the application's connection to the X server
// goes with that application, and the next one hears the server itself.
#include "support/xmain.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Whether a new application hears, through the platform's one listener, a
// property change of one of its windows.
bool applicationHearsItsWindow() {
    int argc = 1;
    char program[] = "second_application_test";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    return hearsTheServer();
}

TEST(SecondApplication, HearsTheXServerAsTheFirstDid) {
    EXPECT_TRUE(applicationHearsItsWindow()) << "the first application";
    EXPECT_TRUE(applicationHearsItsWindow()) << "the second application";
}

} // namespace

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [&] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return RUN_ALL_TESTS();
    });
}
