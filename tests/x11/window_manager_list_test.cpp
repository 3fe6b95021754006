// What the window manager supports is read once, and read afresh when another
// window manager takes over while the program runs (as `openbox --replace`
// does): the new one's list, not the old one's, decides what the program asks
// of it.
#include "platform/xcb.h"
#include "support/xatom.h"
#include "support/xmain.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The root window's _NET_SUPPORTED as a window manager sets it, on a
// connection of its own, `format` bits to each of its `count` values.
void setSupported(xcb_connection_t* windowManager, int format, std::uint32_t count,
                  const void* values) {
    const xcb_window_t root = xcb::root(windowManager);
    xcb_change_property(windowManager, XCB_PROP_MODE_REPLACE, root,
                        atomNamed(windowManager, "_NET_SUPPORTED"), XCB_ATOM_ATOM, format, count,
                        values);
    std::free(
        xcb_get_input_focus_reply(windowManager, xcb_get_input_focus(windowManager), nullptr));
}
void announce(xcb_connection_t* windowManager, const std::vector<xcb_atom_t>& features) {
    setSupported(windowManager, 32, features.size(), features.data());
}

TEST(WindowManagerList, AnotherWindowManagersListIsReadAfresh) {
    int argc = 1;
    char program[] = "window_manager_list_test";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    xcb_connection_t* windowManager = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(windowManager), 0);
    const xcb_atom_t states = atomNamed(windowManager, "_NET_WM_STATE");
    const xcb_atom_t extents = atomNamed(windowManager, "_NET_FRAME_EXTENTS");

    announce(windowManager, {states});
    EXPECT_TRUE(xcb::windowManagerSupports(states));
    EXPECT_FALSE(xcb::windowManagerSupports(extents));

    announce(windowManager, {extents});
    EXPECT_TRUE(eventually([&] { return xcb::windowManagerSupports(extents); }, 5))
        << "the old window manager's list is still in use";
    EXPECT_FALSE(xcb::windowManagerSupports(states));
    xcb_disconnect(windowManager);
}

// A list that is not one of atoms, written a byte at a time, is taken for
// none: what its bytes would name, read as atoms, is not supported.
TEST(WindowManagerList, AListNotOfAtomsIsTakenForNone) {
    int argc = 1;
    char program[] = "window_manager_list_test";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    xcb_connection_t* windowManager = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(windowManager), 0);
    const xcb_atom_t states = atomNamed(windowManager, "_NET_WM_STATE");
    const xcb_atom_t extents = atomNamed(windowManager, "_NET_FRAME_EXTENTS");

    announce(windowManager, {states});
    EXPECT_TRUE(xcb::windowManagerSupports(states));
    setSupported(windowManager, 8, sizeof extents, &extents);
    EXPECT_TRUE(eventually([&] { return !xcb::windowManagerSupports(states); }, 5))
        << "the list was not read afresh";
    EXPECT_FALSE(xcb::windowManagerSupports(extents)) << "its bytes were taken for atoms";
    xcb_disconnect(windowManager);
}

} // namespace

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [&] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return RUN_ALL_TESTS();
    });
}
