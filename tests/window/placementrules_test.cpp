// The placement decisions alone, fed what the window managers were seen to do
// on real X servers: where a window is asked to stand, when it is moved once
// more, and where it opens again (where the X server last had it: a move
// asked for counts once the window manager has made it). The monitor is 1280x1024 at 0,0, the
// window 400x300; the places are worked out by hand.
#include "platform/placementrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace placement {
void PrintTo(const Move& move, std::ostream* out) {
    *out << (move.of == Move::Of::frame ? "frame to " : "client to ") << move.to.x() << ","
         << move.to.y();
}
} // namespace placement

namespace {

using placement::Move;
using placement::Time;

const QRect monitor(0, 0, 1280, 1024);
const QSize size(400, 300);

// What the window system tells, in order.
struct Step {
    enum Kind { show, expose, move, told, close, hide } kind;
    int at = 0;                      // ms
    std::optional<QPoint> client{};  // where the X server has the client area
    std::optional<QMargins> frame{}; // told (for `told`), or else in the tree
    std::optional<Move> expected{};
};

struct Case {
    const char* name;
    std::optional<QMargins> toldBefore; // for another window of the program
    bool tellsFrames;
    std::optional<QMargins> toldAtShowing;
    QPoint asked; // at the first showing
    std::vector<Step> steps;
    QPoint next; // at the next showing
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const QMargins openbox(1, 20, 1, 1), kwin(4, 30, 4, 4), i3(2, 20, 2, 2);

class Decisions : public ::testing::TestWithParam<Case> {};

TEST_P(Decisions, AsTheWindowManagersWereSeenToNeedThem) {
    const Case& c = GetParam();
    placement::WindowManagerHabits habits;
    if (c.toldBefore)
        habits.frameTold(*c.toldBefore);
    placement::PlacementRules rules(habits);
    EXPECT_EQ(rules.showing(monitor, size, c.toldAtShowing), c.asked);
    int n = 0;
    for (const Step& step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        placement::Look look;
        look.size = size;
        look.client = step.client;
        look.windowManagerTellsFrames = c.tellsFrames;
        if (step.kind != Step::told)
            look.inTree = step.frame;
        look.now = Time(step.at);
        std::optional<Move> move;
        switch (step.kind) {
        case Step::show:
            rules.shown();
            break;
        case Step::hide:
            rules.hidden();
            break;
        case Step::expose:
            move = rules.exposed(look);
            break;
        case Step::move:
            move = rules.moved(look);
            break;
        case Step::told:
            move = rules.frameTold(*step.frame, look);
            break;
        case Step::close:
            rules.closing(look);
            break;
        }
        EXPECT_EQ(move, step.expected);
    }
    EXPECT_EQ(rules.showing(monitor, size, std::nullopt), c.next);
}

const Move::Of frame = Move::Of::frame, client = Move::Of::client;

INSTANTIATE_TEST_SUITE_P(
    PlacementRules, Decisions,
    ::testing::Values(
        // The frame told before the map: centred with it at once, moved no
        // more, and where the user left it next time.
        Case{"openbox_TellsTheFrameBeforeTheMap",
             {},
             true,
             openbox,
             {439, 351},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 371)},
              {Step::move, 10, QPoint(540, 471)},
              {Step::close, 20, QPoint(540, 471)}},
             {539, 451}},
        // No frame request: centred without a frame; shown first at 0,0
        // before it stands where asked, then told its frame, then moved once
        // to be centred with it, and never again.
        Case{"kwin_ShowsTheWindowAt00First",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(0, 0)},
              {Step::told, 40, QPoint(4, 30), kwin},
              {Step::move, 60, QPoint(444, 392), {}, Move{frame, {436, 345}}},
              {Step::move, 80, QPoint(440, 375)}},
             {436, 345}},
        // The frame told only after the map, before the window shows framed:
        // moved once it shows.
        Case{"fluxbox_AnswersAfterTheMap",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::told, 0, QPoint(441, 382), openbox},
              {Step::expose, 5, QPoint(441, 382), {}, Move{frame, {439, 351}}},
              {Step::move, 10, QPoint(440, 371)}},
             {439, 351}},
        // The next window of the program is centred with the frame told for
        // the first; the same frame told late moves nothing.
        Case{"fluxbox_TheNextWindowTakesTheFrameOfTheFirst",
             openbox,
             true,
             {},
             {439, 351},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 371)},
              {Step::told, 5, QPoint(440, 371), openbox}},
             {439, 351}},
        // No frames told at all: the frame in the window tree counts, and
        // the client area is moved, which i3 takes for the place asked.
        Case{"i3_FrameInTheTree",
             {},
             false,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(442, 382), i3, Move{client, {440, 371}}},
              {Step::move, 30, QPoint(440, 371), i3},
              {Step::move, 40, QPoint(440, 371), QMargins(1, 1, 1, 1)}},
             {439, 370}},
        // Not framed in the tree yet: nothing to decide by.
        Case{"i3_NotFramedYet",
             {},
             false,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 362)},
              {Step::move, 10, QPoint(442, 382), i3, Move{client, {440, 371}}},
              {Step::move, 20, QPoint(440, 371), i3}},
             {438, 351}},
        // A move told wrong by the window manager: the place is the X
        // server's, which the look has.
        Case{
            "icewm_WrongConfigureNotify",
            {},
            true,
            openbox,
            {439, 351},
            {{Step::show}, {Step::expose, 0, QPoint(440, 371)}, {Step::move, 10, QPoint(600, 500)}},
            {599, 480}},
        // Shown elsewhere by the window manager, then hidden (iconified) and
        // closed so: it opens again where it was shown.
        Case{"AWindowClosedWhileHiddenOpensWhereItShowed",
             {},
             true,
             openbox,
             {439, 351},
             {{Step::show},
              {Step::expose, 0, QPoint(101, 120)},
              {Step::hide},
              {Step::close, 10, QPoint(101, 120)}},
             {100, 100}},
        // Put elsewhere by the window manager: never fought, even when it
        // comes where asked after the time to settle.
        Case{"AWindowPutElsewhereIsNotFought",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(100, 100)},
              {Step::told, 10, QPoint(100, 100), kwin},
              {Step::move, 3001, QPoint(444, 392)},
              {Step::move, 3100, QPoint(444, 392)}},
             {440, 362}},
        // A frame told more than 3 s after the window showed moves nothing.
        Case{"kwin_TheFrameToldTooLate",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 362)},
              {Step::told, 3001, QPoint(444, 392), kwin}},
             {440, 362}},
        // ... and one told at 3 s still does.
        Case{"kwin_TheFrameToldJustInTime",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 362)},
              {Step::told, 3000, QPoint(444, 392), kwin, Move{frame, {436, 345}}}},
             {440, 362}},
        // Once the time has passed, a window iconified and restored (hidden
        // and shown again by the window manager) is not centred either.
        Case{"kwin_RestoredAfterTheTimeToSettle",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 362)},
              {Step::told, 3001, QPoint(444, 392), kwin},
              {Step::hide},
              {Step::show},
              {Step::expose, 3100, QPoint(444, 392)}},
             {440, 362}},
        // A frame that leaves the window centred ends nothing: the frame told
        // next still centres it.
        Case{"kwin_AnEmptyFrameFirst",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::expose, 0, QPoint(440, 362)},
              {Step::told, 5, QPoint(440, 362), QMargins()},
              {Step::told, 20, QPoint(444, 392), kwin, Move{frame, {436, 345}}},
              {Step::move, 30, QPoint(440, 375)}},
             {436, 345}},
        // Moved at most once: news that it still stands where asked, before
        // the window manager has made the move, asks for nothing more.
        Case{"AWindowIsMovedAtMostOnce",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::told, 0, QPoint(444, 392), kwin},
              {Step::expose, 5, QPoint(444, 392), {}, Move{frame, {436, 345}}},
              {Step::move, 10, QPoint(444, 392)},
              {Step::told, 15, QPoint(444, 392), kwin}},
             {440, 362}},
        // A hidden window is not remembered: it opens centred again.
        Case{"AHiddenWindowIsNotRemembered",
             {},
             true,
             openbox,
             {439, 351},
             {{Step::move, 0, QPoint(10, 30)}, {Step::close, 5, QPoint(10, 30)}},
             {439, 351}},
        // Shown again before it was shown framed: it waits for its frame anew.
        Case{"ShownAgainBeforeItWasExposed",
             {},
             true,
             {},
             {440, 362},
             {{Step::show},
              {Step::hide},
              {Step::told, 5, QPoint(444, 392), kwin},
              {Step::show},
              {Step::expose, 10, QPoint(444, 392), {}, Move{frame, {436, 345}}},
              {Step::move, 20, QPoint(440, 375)}},
             {436, 345}}),
    [](const auto& info) { return std::string(info.param.name); });

// The program waits for the frame asked for until the window manager has once
// been late; then no more.
TEST(WindowManagerHabits, AreLearntOnceForAllWindows) {
    placement::WindowManagerHabits habits;
    EXPECT_EQ(habits.frameWait(), Time(200));
    EXPECT_EQ(habits.likelyFrame(), QMargins());
    habits.answeredLate();
    habits.frameTold(kwin);
    EXPECT_EQ(habits.frameWait(), Time(0));
    EXPECT_EQ(habits.likelyFrame(), kwin);
}

TEST(CentredFrame, NeverLeftOfOrAboveTheArea) {
    EXPECT_EQ(placement::centredFrame(QRect(1280, 0, 1024, 768), QSize(402, 321)),
              QPoint(1591, 223));
    EXPECT_EQ(placement::centredFrame(QRect(100, 50, 300, 200), QSize(402, 321)), QPoint(100, 50));
}

} // namespace
