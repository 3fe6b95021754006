// Where the built program's windows appear on the desktops people run: under
// each window manager, on two monitors, on scaled screens. The main window's
// frame stands in the middle of the primary monitor at the first showing, a
// dialog's in the middle of the main window's monitor at its first showing,
// and a dialog shown again stands where it was left, whatever the window
// manager does with a window shown again.
#include "support/desktop.h"
#include "support/games.h"
#include "support/layout.h"
#include "support/screen.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Frames and moves in a failure as a person reads them. (QRect's own namespace, the
// global one, is where the test framework looks for it.)
void PrintTo(const QRect& rect, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << " x " << rect.height() << " at " << rect.x() << "," << rect.y();
}
void PrintTo(const QPoint& point, std::ostream* out);
void PrintTo(const QPoint& point, std::ostream* out) {
    *out << point.x() << "," << point.y();
}

namespace {

using namespace desktop;

struct Dialog {
    const char* title;
    QRect command; // in the main window, logical pixels
    QPoint ok;     // in the dialog
    QSize client;
};
const Dialog info{infoTitle.c_str(), layout::info, {141, 220}, {275, 237}};
const Dialog help{helpTitle.c_str(), layout::help, {173, 140}, {356, 157}};

// xdotool's arguments that type these keys, one after the other.
std::vector<std::string> keyArguments(const std::string& keys) {
    std::vector<std::string> arguments{"key"};
    std::istringstream each(keys);
    for (std::string key; each >> key;)
        arguments.push_back(key);
    return arguments;
}

// The program on a session of its own, as a user starts it.
class Desktop {
  public:
    explicit Desktop(const XSession::Options& options, std::vector<std::string> environment = {},
                     double scale = 1)
        : x_(options), scale_(scale),
          game_({ZARVEL_BINARY}, x_.display(), {}, false, std::move(environment)) {}

    XSession& x() { return x_; }
    XWindow& main() { return main_; }
    pid_t pid() const { return game_.pid(); }

    // The main window shown and painted.
    ::testing::AssertionResult started() {
        if (!findWindow(x_, mainTitle, main_))
            return ::testing::AssertionFailure() << "the main window did not appear";
        if (!waitUntil([&] {
                return findWindow(x_, mainTitle, main_, 0) && screen::indicators(client()) == "1";
            }))
            return ::testing::AssertionFailure() << "the main window was never painted";
        return ::testing::AssertionSuccess();
    }

    // The window's frame where it settles within the wait: a window manager
    // that tells the frame late has the program move the window once.
    ::testing::AssertionResult settlesCentredIn(const std::string& title, const QRect& area,
                                                XWindow& window) {
        if (waitUntil([&] { return findWindow(x_, title, window, 0) && centredIn(window, area); }))
            return ::testing::AssertionSuccess();
        const QRect frame = window.frameRect();
        return ::testing::AssertionFailure()
               << title << "'s frame " << frame.width() << " x " << frame.height() << " at "
               << frame.x() << "," << frame.y() << ", not in the middle of " << area.width()
               << " x " << area.height() << " at " << area.x() << "," << area.y();
    }

    // The window where it stays: a window manager may still be finishing a
    // drag when the button is let go.
    ::testing::AssertionResult comesToRest(const std::string& title, XWindow& window) {
        XWindow last;
        if (waitUntil([&] {
                last = window;
                sleepFor(0.1);
                return findWindow(x_, title, window, 0) && window.client == last.client;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << title << " never came to rest";
    }

    // A point of the main window given in its logical pixels.
    QPoint device(QPoint logical) const {
        return {int(std::lround(logical.x() * scale_)), int(std::lround(logical.y() * scale_))};
    }
    void clickOnMain(QPoint logical) { click(main_, device(logical)); }
    void play(const std::vector<int>& columns) {
        for (int column : columns) {
            height_ = (height_ + 1) % 4; // never twice at one place: no double click
            clickOnMain({layout::inColumn(column).x(), 110 + 60 * height_});
        }
    }
    ::testing::AssertionResult boardBecomes(const std::string& art) {
        if (waitUntil([&] { return screen::board(client()) == art; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the board shows " << screen::board(client());
    }

    // As a person clicks: once the main window is shown active.
    ::testing::AssertionResult open(const Dialog& dialog, XWindow& window) {
        if (!findWindow(x_, mainTitle, main_) || !waitUntil([&] { return isActive(x_, main_.id); }))
            return ::testing::AssertionFailure() << "no active main window";
        clickOnMain(dialog.command.center());
        if (!findWindow(x_, dialog.title, window))
            return ::testing::AssertionFailure() << dialog.title << " did not open";
        return ::testing::AssertionSuccess();
    }
    // As a person types at once into a dialog as it appears, with the
    // program as a busy machine has it then (see typedAsItIsMapped).
    ::testing::AssertionResult openAndType(const Dialog& dialog, const std::string& keys) {
        if (!findWindow(x_, mainTitle, main_) || !waitUntil([&] { return isActive(x_, main_.id); }))
            return ::testing::AssertionFailure() << "no active main window";
        return typedAsItIsMapped(
            x_, game_.pid(), dialog.title, [&] { clickOnMain(dialog.command.center()); },
            [&] {
                if (keys == "close box")
                    x_.askToClose(windowIdOf(x_, dialog.title));
                else
                    xdo(x_, keyArguments(keys));
            });
    }
    ::testing::AssertionResult closeWithOk(const Dialog& dialog, const XWindow& window) {
        click(window, device(dialog.ok));
        if (!windowGone(x_, dialog.title))
            return ::testing::AssertionFailure() << dialog.title << " did not close";
        return ::testing::AssertionSuccess();
    }

  private:
    // A press where the one before was, sooner than a double click's time
    // after it, would be the second of a double click, which the commands
    // ignore: it waits out the rest of that time. A press elsewhere between
    // the two ends the double click.
    void click(const XWindow& window, QPoint at) {
        const QPoint onScreen = window.client.topLeft() + at;
        if ((onScreen - lastPress_).manhattanLength() <= 10)
            std::this_thread::sleep_until(lastPressed_ + std::chrono::milliseconds(500));
        clickIn(x_, window, at);
        lastPress_ = onScreen;
        lastPressed_ = std::chrono::steady_clock::now();
    }

    // The main window's client area in logical pixels, as the screen
    // readers in support/screen.h take it.
    QImage client() const {
        const QImage shot = x_.screenshot().copy(main_.client);
        return scale_ == 1 ? shot : shot.scaled(473, 348);
    }

    XSession x_;
    double scale_;
    Child game_;
    XWindow main_;
    int height_ = 0;
    QPoint lastPress_{-100, -100};
    std::chrono::steady_clock::time_point lastPressed_;
};

const std::string emptyBoard = "......../......../......../......../......../........";

XSession::Options underWindowManager(WindowManager windowManager) {
    XSession::Options options;
    options.windowManager = windowManager;
    return options;
}

// ---- every window manager ----------------------------------------------------------

class WindowManagers : public ::testing::TestWithParam<WindowManager> {};

// The windows are centred with their frames, keep their fixed size, stay
// where they were left when shown again, however they were closed, and the
// board plays under every window manager.
TEST_P(WindowManagers, OpenCentredAndStayWhereLeft) {
    Desktop desktop(underWindowManager(GetParam()));
    ASSERT_TRUE(desktop.started());
    const QRect screen(QPoint(0, 0), desktop.x().screen());
    EXPECT_TRUE(desktop.settlesCentredIn(mainTitle, screen, desktop.main()));
    EXPECT_EQ(desktop.main().client.size(), QSize(473, 348));
    const std::string hints = desktop.x().x({"xprop", "-id", desktop.main().id, "WM_NORMAL_HINTS"});
    EXPECT_NE(hints.find("minimum size: 473 by 348"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 473 by 348"), std::string::npos) << hints;

    for (const Dialog& dialog : {info, help}) {
        SCOPED_TRACE(dialog.title);
        XWindow first;
        ASSERT_TRUE(desktop.open(dialog, first));
        EXPECT_TRUE(desktop.settlesCentredIn(dialog.title, screen, first));
        EXPECT_EQ(first.client.size(), dialog.client);
        ASSERT_TRUE(desktop.closeWithOk(dialog, first));
        // Shown again, closed by OK and by the close box in turn.
        for (int again = 1; again <= 3; ++again) {
            XWindow shown;
            ASSERT_TRUE(desktop.open(dialog, shown));
            sleepFor(0.2); // a window manager that moves it does so at once
            ASSERT_TRUE(findWindow(desktop.x(), dialog.title, shown));
            EXPECT_EQ(shown.frameRect(), first.frameRect()) << "showing " << again + 1;
            if (again == 2) {
                desktop.x().askToClose(shown.id);
                ASSERT_TRUE(windowGone(desktop.x(), dialog.title));
            } else {
                ASSERT_TRUE(desktop.closeWithOk(dialog, shown));
            }
        }
        // Dragged by its caption bar and shown again: where it was dropped.
        XWindow dragged;
        ASSERT_TRUE(desktop.open(dialog, dragged));
        dragByCaption(desktop.x(), dragged, {-90, 70});
        const QPoint before = dragged.client.topLeft();
        ASSERT_TRUE(desktop.comesToRest(dialog.title, dragged));
        ASSERT_NE(dragged.client.topLeft(), before) << "the drag did not move it";
        ASSERT_TRUE(desktop.closeWithOk(dialog, dragged));
        XWindow dropped;
        ASSERT_TRUE(desktop.open(dialog, dropped));
        sleepFor(0.2);
        ASSERT_TRUE(findWindow(desktop.x(), dialog.title, dropped));
        EXPECT_EQ(dropped.frameRect(), dragged.frameRect()) << "not where it was dropped";
        ASSERT_TRUE(desktop.closeWithOk(dialog, dropped));
    }

    desktop.play(games::quickWin);
    EXPECT_TRUE(desktop.boardBecomes("......../......../Y......./Yb....../Yb....../Yb......"));
}

// Keys typed into a dialog the moment it appears act on it, with the focus
// where it belongs from the first: on OK at the first showing, and at a
// later showing where the user left it, however quickly the dialog was closed
// (Enter, Alt+F4 and the close box, each at once as the dialog is mapped).
TEST_P(WindowManagers, KeysTypedAsADialogAppearsActOnIt) {
    Desktop desktop(underWindowManager(GetParam()));
    ASSERT_TRUE(desktop.started());
    auto closesAtOnce = [&](const Dialog& dialog) { return windowGone(desktop.x(), dialog.title); };
    // Shown again, as a person waits for it: Enter reaches OK.
    auto okHasTheFocus = [&](const Dialog& dialog, const std::string& before) {
        XWindow shown;
        if (!desktop.open(dialog, shown) ||
            !waitUntil([&] { return isActive(desktop.x(), shown.id); }))
            return ::testing::AssertionFailure() << dialog.title << " did not open active";
        xdo(desktop.x(), keyArguments(before + " Return"));
        if (!windowGone(desktop.x(), dialog.title))
            return ::testing::AssertionFailure() << "OK did not have the focus";
        return ::testing::AssertionSuccess();
    };
    for (const Dialog* dialog : {&info, &help}) {
        for (const std::string closing : {"Return", "alt+F4", "close box"}) {
            if (closing == "alt+F4" && GetParam() == WindowManager::i3)
                continue; // i3 as it comes closes no window by a key
            SCOPED_TRACE(std::string(dialog->title) + " closed by " + closing + " as it appears");
            ASSERT_TRUE(desktop.openAndType(*dialog, closing));
            ASSERT_TRUE(closesAtOnce(*dialog));
            EXPECT_TRUE(okHasTheFocus(*dialog, ""));
        }
    }
    // Tab Tab Ctrl+C at once copies "GmbH", and the dialog closed by its
    // close box opens again with the focus on that edit: Tab brings it to OK.
    SCOPED_TRACE("Tab Tab Ctrl+C as the info dialog appears");
    ASSERT_TRUE(desktop.openAndType(info, "Tab Tab ctrl+c"));
    EXPECT_TRUE(waitUntil([&] {
        return desktop.x().x({"xclip", "-o", "-selection", "clipboard"}) == "GmbH";
    })) << "nothing copied";
    XWindow shown;
    ASSERT_TRUE(findWindow(desktop.x(), info.title, shown));
    desktop.x().askToClose(shown.id); // the close box leaves the focus where it is
    ASSERT_TRUE(closesAtOnce(info));
    EXPECT_TRUE(okHasTheFocus(info, "Tab"));
}

// Whatever became of a dialog while it was shown, it opens again exactly
// where it stood when it was closed: iconified and restored, hidden and shown
// again, shaded and unshaded, moved by another program. A window manager that
// offers none of these leaves the dialog as it was, and it opens there.
// Which of them iconify a dialog when asked to iconify or hide it is as they
// were seen to: those that do must, the others are not waited for.
TEST_P(WindowManagers, ADialogOpensAgainWhereItStoodWhenClosed) {
    Desktop desktop(underWindowManager(GetParam()));
    ASSERT_TRUE(desktop.started());
    XSession& x = desktop.x();
    auto iconic = [&](const std::string& id) {
        return x.x({"xprop", "-id", id, "WM_STATE"}).find("Iconic") != std::string::npos;
    };
    const WindowManager wm = GetParam();
    const bool iconifies = wm == WindowManager::openbox || wm == WindowManager::metacity ||
                           wm == WindowManager::kwin || wm == WindowManager::fluxbox;
    const bool hides = wm == WindowManager::openbox || wm == WindowManager::fluxbox;
    const struct {
        const char* what;
        std::function<void(const std::string& id)> toAndFro;
    } happenings[] = {
        {"iconified and restored",
         [&](const std::string& id) {
             xdo(x, {"windowminimize", id});
             if (iconifies) {
                 ASSERT_TRUE(waitUntil([&] { return iconic(id); })) << "not iconified";
             }
             sleepFor(0.5); // as long as it takes a person, after any animation
             xdo(x, {"windowactivate", id});
         }},
        {"hidden and shown",
         [&](const std::string& id) {
             x.changeState(id, "_NET_WM_STATE_HIDDEN", true);
             if (hides) {
                 ASSERT_TRUE(waitUntil([&] { return iconic(id); })) << "not hidden";
             }
             sleepFor(0.5);
             x.changeState(id, "_NET_WM_STATE_HIDDEN", false);
         }},
        {"shaded and unshaded",
         [&](const std::string& id) {
             x.changeState(id, "_NET_WM_STATE_SHADED", true);
             sleepFor(0.5);
             x.changeState(id, "_NET_WM_STATE_SHADED", false);
         }},
        {"moved by another program",
         [&](const std::string& id) {
             xdo(x, {"windowmove", id, "150", "120"});
         }},
    };
    for (const Dialog* dialog : {&info, &help}) {
        for (const auto& happening : happenings) {
            SCOPED_TRACE(std::string(dialog->title) + " " + happening.what);
            XWindow shown;
            ASSERT_TRUE(desktop.open(*dialog, shown));
            sleepFor(0.3);
            ASSERT_NO_FATAL_FAILURE(happening.toAndFro(shown.id));
            ASSERT_TRUE(waitUntil([&] { return !iconic(shown.id); })) << "never shown again";
            ASSERT_TRUE(findWindow(x, dialog->title, shown));
            ASSERT_TRUE(desktop.comesToRest(dialog->title, shown));
            ASSERT_TRUE(desktop.closeWithOk(*dialog, shown));
            XWindow again;
            ASSERT_TRUE(desktop.open(*dialog, again));
            sleepFor(0.2); // a window manager that moves it does so at once
            ASSERT_TRUE(findWindow(x, dialog->title, again));
            EXPECT_EQ(again.frameRect(), shown.frameRect()) << "not where it was closed";
            ASSERT_TRUE(desktop.closeWithOk(*dialog, again));
        }
    }
}

// A dialog dragged by its caption while it is first shown stands where the
// window manager put it at the drop, as the same drag at a later showing
// does, and nothing moves it afterwards, while the program may still centre
// a window whose frame was told late (fluxbox). (fluxbox moves any window by
// the pointer's travel less its first motion, so "where it was dropped" is
// where the same drag back ends at a later showing.)
TEST_P(WindowManagers, ADragAtTheFirstShowingEndsWhereDropped) {
    Desktop desktop(underWindowManager(GetParam()));
    ASSERT_TRUE(desktop.started());
    const QRect screen(QPoint(0, 0), desktop.x().screen());
    // Away from the main window's edges, to which some window managers snap
    // a window that comes near them.
    const QPoint by(-40, -30);
    for (const Dialog* dialog : {&info, &help}) {
        SCOPED_TRACE(dialog->title);
        // How far the drag takes it: at the first showing, and back at a later one.
        QPoint moved[2];
        XWindow left;
        for (int showing = 0; showing < 2; ++showing) {
            XWindow shown;
            ASSERT_TRUE(desktop.open(*dialog, shown));
            const auto opened = std::chrono::steady_clock::now();
            if (showing == 0) {
                ASSERT_TRUE(desktop.settlesCentredIn(dialog->title, screen, shown));
            } else {
                sleepFor(0.2);
                ASSERT_TRUE(findWindow(desktop.x(), dialog->title, shown));
                EXPECT_EQ(shown.frameRect(), left.frameRect()) << "not where it was left";
            }
            const QPoint before = shown.frameRect().topLeft();
            dragByCaption(desktop.x(), shown, showing == 0 ? by : -by);
            ASSERT_TRUE(desktop.comesToRest(dialog->title, shown));
            moved[showing] = shown.frameRect().topLeft() - before;
            // Past the time in which the program may still centre it.
            std::this_thread::sleep_until(opened + std::chrono::milliseconds(3500));
            ASSERT_TRUE(findWindow(desktop.x(), dialog->title, left));
            EXPECT_EQ(left.frameRect(), shown.frameRect()) << "moved after the drop";
            ASSERT_TRUE(desktop.closeWithOk(*dialog, left));
        }
        EXPECT_EQ(moved[0], -moved[1]) << "the first showing's drag ended elsewhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, WindowManagers,
                         ::testing::Values(WindowManager::openbox, WindowManager::xfwm4,
                                           WindowManager::metacity, WindowManager::kwin,
                                           WindowManager::icewm, WindowManager::fluxbox,
                                           WindowManager::i3));

// ---- two monitors --------------------------------------------------------------------

const QRect left{0, 0, 1280, 1024}, right{1280, 0, 1280, 1024};

XSession::Options twoMonitors(bool primaryOnTheRight) {
    XSession::Options options;
    options.screen = {2560, 1024};
    options.monitors = {{"LEFT", left, !primaryOnTheRight}, {"RIGHT", right, primaryOnTheRight}};
    return options;
}

// Moves the main window's frame into the middle of a monitor, as a drag would.
void moveMainInto(Desktop& desktop, const QRect& monitor) {
    const QPoint to = monitor.topLeft() + QPoint(300, 200);
    xdo(desktop.x(),
        {"windowmove", desktop.main().id, std::to_string(to.x()), std::to_string(to.y())});
    ASSERT_TRUE(waitUntil([&] {
        return findWindow(desktop.x(), mainTitle, desktop.main(), 0) &&
               monitor.contains(desktop.main().frameRect());
    })) << "the main window did not move";
}

// The game opens on the primary monitor, wherever that is, and its dialogs
// on the main window's.
TEST(TwoMonitors, TheMainWindowOpensOnThePrimaryMonitorAndTheDialogsBesideIt) {
    for (bool onTheRight : {true, false}) {
        SCOPED_TRACE(onTheRight ? "primary on the right" : "primary on the left");
        const QRect primary = onTheRight ? right : left;
        Desktop desktop(twoMonitors(onTheRight));
        ASSERT_TRUE(desktop.started());
        EXPECT_TRUE(desktop.settlesCentredIn(mainTitle, primary, desktop.main()));
        XWindow dialog;
        ASSERT_TRUE(desktop.open(info, dialog));
        EXPECT_TRUE(desktop.settlesCentredIn(infoTitle, primary, dialog));
        ASSERT_TRUE(desktop.closeWithOk(info, dialog));
    }
}

// Moved to the other monitor, the main window takes the first showing of each
// dialog along: moved before the first dialog opens, and between the two; a
// dialog shown again stays where it was left.
TEST(TwoMonitors, ADialogFirstOpensOnTheMonitorOfTheMainWindow) {
    for (bool beforeTheFirst : {true, false}) {
        SCOPED_TRACE(beforeTheFirst ? "moved before the first dialog" : "moved between the two");
        Desktop desktop(twoMonitors(true));
        ASSERT_TRUE(desktop.started());
        XWindow first, second;
        if (beforeTheFirst) {
            ASSERT_NO_FATAL_FAILURE(moveMainInto(desktop, left));
        }
        ASSERT_TRUE(desktop.open(info, first));
        EXPECT_TRUE(desktop.settlesCentredIn(infoTitle, beforeTheFirst ? left : right, first));
        ASSERT_TRUE(desktop.closeWithOk(info, first));
        if (!beforeTheFirst) {
            ASSERT_NO_FATAL_FAILURE(moveMainInto(desktop, left));
        }
        ASSERT_TRUE(desktop.open(help, second));
        EXPECT_TRUE(desktop.settlesCentredIn(helpTitle, left, second));
        ASSERT_TRUE(desktop.closeWithOk(help, second));

        XWindow again;
        ASSERT_TRUE(desktop.open(info, again));
        sleepFor(0.2);
        ASSERT_TRUE(findWindow(desktop.x(), infoTitle, again));
        EXPECT_EQ(again.frameRect(), first.frameRect()) << "shown again where it was left";
        ASSERT_TRUE(desktop.closeWithOk(info, again));
    }
}

// ---- scaled screens ------------------------------------------------------------------

struct Scale {
    const char* name;
    double factor;
    std::vector<std::string> environment, resources;
    WindowManager windowManager = WindowManager::openbox;
};
void PrintTo(const Scale& scale, std::ostream* out) {
    *out << scale.name;
}

class ScaledScreens : public ::testing::TestWithParam<Scale> {};

// The frame is counted in device pixels: the windows stand in the middle of
// the screen to the pixel, and the board takes clicks where it is drawn.
TEST_P(ScaledScreens, WindowsAreCentredToThePixel) {
    XSession::Options options;
    options.resources = GetParam().resources;
    options.windowManager = GetParam().windowManager;
    Desktop desktop(options, GetParam().environment, GetParam().factor);
    ASSERT_TRUE(desktop.started());
    const QRect screen(QPoint(0, 0), desktop.x().screen());
    EXPECT_TRUE(desktop.settlesCentredIn(mainTitle, screen, desktop.main()));
    const QPoint size = desktop.device({473, 348});
    EXPECT_EQ(desktop.main().client.size(), QSize(size.x(), size.y()));
    for (const Dialog& dialog : {info, help}) {
        XWindow window;
        ASSERT_TRUE(desktop.open(dialog, window));
        EXPECT_TRUE(desktop.settlesCentredIn(dialog.title, screen, window));
        ASSERT_TRUE(desktop.closeWithOk(dialog, window));
    }
    desktop.play({3});
    EXPECT_TRUE(desktop.boardBecomes("......../......../......../......../......../..Y....."));
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledScreens,
                         ::testing::Values(Scale{"1", 1, {}, {}},
                                           Scale{"1.25", 1.25, {"QT_SCALE_FACTOR=1.25"}, {}},
                                           Scale{"1.5", 1.5, {"QT_SCALE_FACTOR=1.5"}, {}},
                                           Scale{"2", 2, {"QT_SCALE_FACTOR=2"}, {}},
                                           Scale{"dpi144", 1.5, {}, {"Xft.dpi: 144"}}));
// i3 tells no frames: the frame read off its window tree must stand where the
// program put its window in device pixels, not where the toolkit rounded it.
INSTANTIATE_TEST_SUITE_P(
    FactorsUnderI3, ScaledScreens,
    ::testing::Values(Scale{"i3-at-1.25", 1.25, {"QT_SCALE_FACTOR=1.25"}, {}, WindowManager::i3},
                      Scale{"i3-at-1.5", 1.5, {"QT_SCALE_FACTOR=1.5"}, {}, WindowManager::i3}));

} // namespace
