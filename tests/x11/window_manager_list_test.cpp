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
#include <memory>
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

// The program's application, and a window manager's connection of its own
// with two features it may list.
class WindowManagerList : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(xcb_connection_has_error(windowManager_), 0); }
    void TearDown() override { xcb_disconnect(windowManager_); }

    const std::unique_ptr<QApplication> application_ = anApplication();
    xcb_connection_t* windowManager_ = xcb_connect(nullptr, nullptr);
    const xcb_atom_t states_ = atomNamed(windowManager_, "_NET_WM_STATE");
    const xcb_atom_t extents_ = atomNamed(windowManager_, "_NET_FRAME_EXTENTS");
};

TEST_F(WindowManagerList, AnotherWindowManagersListIsReadAfresh) {
    announce(windowManager_, {states_});
    EXPECT_TRUE(xcb::windowManagerSupports(states_));
    EXPECT_FALSE(xcb::windowManagerSupports(extents_));

    announce(windowManager_, {extents_});
    EXPECT_TRUE(eventually([&] { return xcb::windowManagerSupports(extents_); }, 5))
        << "the old window manager's list is still in use";
    EXPECT_FALSE(xcb::windowManagerSupports(states_));
}

// A list that is not one of atoms, written a byte at a time, is taken for
// none: what its bytes would name, read as atoms, is not supported.
TEST_F(WindowManagerList, AListNotOfAtomsIsTakenForNone) {
    announce(windowManager_, {states_});
    EXPECT_TRUE(xcb::windowManagerSupports(states_));
    setSupported(windowManager_, 8, sizeof extents_, &extents_);
    EXPECT_TRUE(eventually([&] { return !xcb::windowManagerSupports(states_); }, 5))
        << "the list was not read afresh";
    EXPECT_FALSE(xcb::windowManagerSupports(extents_)) << "its bytes were taken for atoms";
}

} // namespace

int main(int argc, char** argv) {
    return runInXSession(argc, argv, [&] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return RUN_ALL_TESTS();
    });
}
