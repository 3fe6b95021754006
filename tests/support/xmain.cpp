/*
 * Gives test programs a private X session and ways to wait on its events. runInXSession sets
 * DISPLAY before it calls the tests, since a QApplication connects to the display as it is
 * constructed. hearsTheServer waits through eventually, which keeps handling events, until its own
 * property change comes back from the server.
 */
#include "xmain.h"

#include "platform/xcb.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// Borrowed from runInXSession: null while tests are only listed, valid until that function
// returns.
XSession* session = nullptr;

bool eventually(const std::function<bool()>& done, double seconds) {
    return QTest::qWaitFor(done, int(seconds * 1000));
}

std::unique_ptr<QApplication> anApplication() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char program[] = "zarvel_tests";
    static char* argv[] = {program, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

bool hearsTheServer(double seconds) {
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
    const bool done = eventually([&] { return heard; }, seconds);
    // The listener captures locals by reference, so it must go before they do.
    xcb::stopHearing(listener);
    return done;
}

int runInXSession(int argc, char** argv, const std::function<int()>& tests) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    auto x = std::make_unique<XSession>();
    session = x.get();
    setenv("DISPLAY", x->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return tests();
}
