// Where the windows first appear under a real window manager, which places
// new windows at the top left unless the program says otherwise. The frames
// are read as the window manager reports them.
#include "app/Unit1.h"
#include "app/startup.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "platform/placement.h"
#include "platform/x11frame.h"
#include "platform/xcb.h"
#include "support/desktop.h"
#include "support/xmain.h"

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

const QRect screen{0, 0, 1280, 1024};

// Whether the window manager shows a window of this title, as `window`.
bool shownAs(const std::string& title, XWindow& window) {
    return findWindow(*session, title, window, 0);
}

class PlacementUnderAWindowManager : public ::testing::Test {
  protected:
    void SetUp() override { createWindows(); }
    void TearDown() override {
        session->resumeWindowManager();
        destroyWindows();
    }
};

// The window manager tells the frame before the window is mapped, so each
// window asks for the place where its frame will be centred before it is first
// shown (the frame's corner, north-west gravity), and is framed there.
TEST_F(PlacementUnderAWindowManager, EachWindowIsCentredWithItsFrameBeforeItIsFirstShown) {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Form3)}) {
        SCOPED_TRACE(qPrintable(window->objectName()));
        if (window == Form1) {
            showMainWindow();
        } else {
            placeForShowing(window, Form1);
            window->show();
        }
        XWindow shown;
        ASSERT_TRUE(
            eventually([&] { return shownAs(window->windowTitle().toStdString(), shown); }));
        EXPECT_TRUE(desktop::centredIn(shown, screen))
            << "frame at " << shown.frameRect().x() << "," << shown.frameRect().y();
        const std::string hints = session->x({"xprop", "-id", shown.id, "WM_NORMAL_HINTS"});
        const QPoint frame = shown.frameRect().topLeft();
        EXPECT_NE(hints.find("user specified location: " + std::to_string(frame.x()) + ", " +
                             std::to_string(frame.y())),
                  std::string::npos)
            << hints;
        EXPECT_NE(hints.find("window gravity: NorthWest"), std::string::npos) << hints;
        window->hide();
        QTest::qWait(10);
        ASSERT_TRUE(windowGone(*session, window->windowTitle().toStdString()));
    }
}

// The main window asks for its frame as it is made, long before it is shown:
// the answer is there by the time the program places it.
TEST_F(PlacementUnderAWindowManager, TheMainWindowAsksForItsFrameAsItIsMade) {
    const std::string id = std::to_string(Form1->internalWinId());
    ASSERT_NE(id, "0") << "the main window has no window on the X server";
    EXPECT_TRUE(eventually([&] {
        return session->x({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}).find(" = ") !=
               std::string::npos;
    })) << "no frame told for the main window before it was shown";
    EXPECT_TRUE(Form1->isHidden());
}

// A window manager that does not answer in time: the window is placed as if
// it had no frame, and centred again once it has been painted and framed.
TEST_F(PlacementUnderAWindowManager, AWindowWhoseFrameComesLateIsCentredOnceFramed) {
    session->pauseWindowManager();
    placeForShowing(Form3);
    session->resumeWindowManager();
    Form3->show();
    XWindow shown;
    EXPECT_TRUE(eventually([&] {
        return shownAs("INFO", shown) && desktop::centredIn(shown, screen);
    })) << "frame at "
        << shown.frameRect().x() << "," << shown.frameRect().y();
    // And it shows its contents: its version in white at the top.
    EXPECT_TRUE(eventually([&] {
        const QImage top = session->screenshot().copy(shown.client).copy(100, 8, 80, 13);
        int white = 0;
        for (int y = 0; y < top.height(); ++y)
            for (int x = 0; x < top.width(); ++x)
                white += qGray(top.pixel(x, y)) > 200;
        return white > 20;
    })) << "the dialog's contents were never painted";
}

// Another client has put a malformed frame on the window (a single value)
// before the window manager, slow to answer, told the real one: it is taken
// for no frame, and the window is centred once it is framed.
TEST_F(PlacementUnderAWindowManager, AMalformedFrameIsTakenForNone) {
    session->pauseWindowManager();
    session->x({"xprop", "-id", std::to_string(Form1->winId()), "-f", "_NET_FRAME_EXTENTS", "32c",
                "-set", "_NET_FRAME_EXTENTS", "200"});
    showMainWindow();
    session->resumeWindowManager();
    XWindow shown;
    EXPECT_TRUE(eventually([&] {
        return shownAs(Form1->windowTitle().toStdString(), shown) &&
               desktop::centredIn(shown, screen);
    })) << "frame at "
        << shown.frameRect().x() << "," << shown.frameRect().y();
}

// While the program waits for a frame that does not come, it asks the X
// server for it again only after a pause each time: a window manager that
// never answers is not met with a flood of requests.
TEST_F(PlacementUnderAWindowManager, AFrameWaitedForInVainIsAskedForAfterAPauseEachTime) {
    QWidget client;
    client.resize(100, 80);
    session->pauseWindowManager(); // tells nothing while the program waits
    askWindowManagerForFrame(&client);
    xcb_connection_t* x = xcb::connection();
    const auto numberOfARequest = [x] {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(x);
        std::free(xcb_get_input_focus_reply(x, cookie, nullptr));
        return cookie.sequence;
    };
    const unsigned before = numberOfARequest();
    const auto wait = std::chrono::milliseconds(200);
    EXPECT_FALSE(toldFrame(&client, wait));
    const unsigned asked = numberOfARequest() - before - 1;
    const auto pause = std::chrono::microseconds(250);
    EXPECT_LE(asked, wait / pause + 1) << "requests to the X server in " << wait.count() << " ms";
}

// A window manager that frames windows without telling (as i3 does) may give
// its frame window a border of the X server's own: the border is part of the
// frame, on every side.
TEST(FrameInTree, CountsTheFrameWindowsBorder) {
    QWidget client;
    client.resize(100, 80);
    const auto id = xcb_window_t(client.winId());
    xcb_connection_t* x = xcb::connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t frame = xcb_generate_id(x);
    const int border = 3, left = 4, top = 15, width = 110, height = 100;
    xcb_create_window(x, XCB_COPY_FROM_PARENT, frame, screen->root, 50, 60, width, height, border,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_reparent_window(x, id, frame, left, top);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr)); // done by now
    EXPECT_EQ(frameInTree(&client),
              QMargins(left + border, top + border, width + border - 100 - left,
                       height + border - 80 - top));
    xcb_reparent_window(x, id, screen->root, 0, 0);
    xcb_destroy_window(x, frame);
    xcb_flush(x);
}

// A window that no window manager has framed has no frame in the tree: none,
// not a frame of nothing, until it is framed.
TEST(FrameInTree, IsNoneBeforeTheWindowIsFramed) {
    QWidget client;
    client.resize(100, 80);
    client.winId();
    EXPECT_EQ(frameInTree(&client), std::nullopt);
}

// The news that a window's frame is told is the window manager's setting its
// _NET_FRAME_EXTENTS, and only that: another property changed on the window
// is no such news. The frame is then read as told, each of its four sides,
// all different, in its place. The window is never shown, so no window
// manager touches it.
TEST(FrameNews, IsTheFrameExtentsAndNothingElse) {
    static std::vector<xcb_window_t> told; // outlives the test: the listener stays
    static const bool listening = [] {
        whenFrameTold([](QWidget* window) { told.push_back(xcb_window_t(window->winId())); });
        return true;
    }();
    ASSERT_TRUE(listening);
    QWidget client;
    const auto id = xcb_window_t(client.winId());
    xcb_connection_t* x = xcb::connection();
    ASSERT_TRUE(hearsTheServer()); // what the toolkit set on the new window is heard by now
    told.clear();
    const std::string name = "no frame";
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        name.size(), name.data());
    ASSERT_TRUE(hearsTheServer());
    EXPECT_TRUE(told.empty()) << "another property was taken for a frame";
    told.clear();
    const std::uint32_t extents[] = {3, 7, 20, 5}; // left, right, top, bottom
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, xcb::atom("_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    ASSERT_TRUE(hearsTheServer());
    EXPECT_EQ(told, std::vector<xcb_window_t>{id});
    EXPECT_EQ(toldFrame(&client), QMargins(3, 20, 7, 5)) << "each side read as told";
}

// The window manager's list of what it supports is the program's until
// another window manager replaces it: then the new list counts, as soon as
// its news has come.
TEST_F(PlacementUnderAWindowManager, TheSupportedListOfANewWindowManagerCounts) {
    ASSERT_TRUE(windowManagerTellsFrames());
    session->killWindowManager();
    // What a window manager that tells no frames leaves on the root window.
    session->x({"xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
                "_NET_WM_NAME"});
    EXPECT_TRUE(eventually([] { return !windowManagerTellsFrames(); }));
    session->restartWindowManager();
    EXPECT_TRUE(eventually([] { return windowManagerTellsFrames(); }));
}

// With a window manager that answers late, the main window still paints
// itself, and so makes its ball pictures after its first frame.
TEST_F(PlacementUnderAWindowManager, AMainWindowFramedLateMakesItsBallPictures) {
    session->pauseWindowManager();
    showMainWindow();
    session->resumeWindowManager();
    const auto controls = [] {
        int count = 0;
        for (QObject* child : Form1->children())
            count += child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow();
        return count;
    };
    EXPECT_TRUE(eventually([&] { return controls() == 217; })) << controls() << " controls";
}

} // namespace
