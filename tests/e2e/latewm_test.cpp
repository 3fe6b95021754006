// A window manager that comes only after the game's window has shown, as when
// the session starts the game before its desktop is up or the window manager
// is restarted: it frames the window where it stands, and the program, whose
// own placing is over by then, moves it no more.
#include "support/desktop.h"
#include "support/layout.h"
#include "support/screen.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

namespace {

using namespace desktop;

// Longer than the program watches a window of its own after showing it.
constexpr double late = 4.0;

TEST(LateWindowManager, FramesTheWindowWhereItStandsAndTheProgramMovesItNoMore) {
    XSession x;
    x.killWindowManager();
    Child game({ZARVEL_BINARY}, x.display());
    XWindow alone;
    ASSERT_TRUE(findWindow(x, mainTitle, alone, 20, false));
    ASSERT_TRUE(waitUntil([&] {
        return screen::indicators(x.screenshot().copy(alone.client)) == "1";
    })) << "no first paint";
    ASSERT_TRUE(findWindow(x, mainTitle, alone, 20, false));
    sleepFor(late);
    x.restartWindowManager();
    XWindow framed;
    ASSERT_TRUE(findWindow(x, mainTitle, framed, 20, true)) << "never framed";
    // Once a click has been handled, so has everything the window manager
    // told before it.
    clickIn(x, framed, layout::inColumn(4));
    ASSERT_TRUE(waitUntil([&] {
        XWindow now;
        return findWindow(x, mainTitle, now, 1, true) &&
               screen::board(x.screenshot().copy(now.client)).substr(5 * 9) == "...Y....";
    })) << "the click dropped no ball";
    XWindow after;
    ASSERT_TRUE(findWindow(x, mainTitle, after, 20, true));
    EXPECT_EQ(after.frameRect().topLeft(), alone.client.topLeft())
        << "the frame stands where the window stood";
    EXPECT_EQ(after.client, framed.client) << "moved after it was framed";
}

} // namespace
