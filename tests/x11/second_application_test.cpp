// A program may end its application and make another, as a test program may:
// what the platform keeps of the application's connection to the X server
// goes with that application, and the next one hears the server itself.
#include "platform/xcb.h"
#include "support/xmain.h"

#include <QApplication>
#include <QWidget>
#include <cstdint>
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
    QWidget window;
    window.createWinId();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    const xcb_atom_t name = xcb::atom("ZARVEL_TEST_HEARD");
    bool heard = false;
    const int listener = xcb::hear([&](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            heard = heard || (change->window == id && change->atom == name);
        }
        return false;
    });
    const std::uint32_t value = 1;
    xcb_change_property(xcb::connection(), XCB_PROP_MODE_REPLACE, id, name, XCB_ATOM_CARDINAL, 32,
                        1, &value);
    xcb_flush(xcb::connection());
    const bool done = eventually([&] { return heard; }, 10);
    xcb::stopHearing(listener);
    return done;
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
