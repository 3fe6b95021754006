// A program may end its application and make another, as a test program may:
// what the platform keeps of the application's connection to the X server
// goes with that application, and the next one hears the server itself. A
// listener that has stopped hearing is told nothing more.
#include "platform/xcb.h"
#include "support/xmain.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Whether a new application hears, through the platform's one listener, a
// property change of one of its windows.
bool applicationHearsItsWindow() {
    const auto application = anApplication();
    return hearsTheServer();
}

TEST(SecondApplication, HearsTheXServerAsTheFirstDid) {
    EXPECT_TRUE(applicationHearsItsWindow()) << "the first application";
    EXPECT_TRUE(applicationHearsItsWindow()) << "the second application";
}

// The program's listeners that stop (a dialog's watch on presses, the wait
// for a clipboard manager) are gone with what they refer to.
TEST(Listeners, OneThatStoppedHearsNothingMore) {
    const auto application = anApplication();
    int heardAfterStopping = 0;
    xcb::stopHearing(xcb::hear([&](const xcb_generic_event_t*) {
        ++heardAfterStopping;
        return false;
    }));
    ASSERT_TRUE(hearsTheServer());
    EXPECT_EQ(heardAfterStopping, 0);
}

} // namespace

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [&] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return RUN_ALL_TESTS();
    });
}
