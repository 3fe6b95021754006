// The built program in a real window: a private X server with a window
// manager, real mouse and key events, and only what the screen shows.
#include "support/desktop.h"
#include "support/games.h"
#include "support/layout.h"
#include "support/screen.h"
#include "support/xsession.h"
#include "version.h"

#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace desktop;

using layout::inColumn;
const QPoint newGame = layout::newGame.center(), quit = layout::quit.center(),
             info = layout::info.center(), help = layout::help.center();

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override { startOn({1280, 1024}); }

    void startOn(QSize screen) {
        game_ = Child();
        x_.reset();
        x_ = std::make_unique<XSession>(screen);
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
    // Starts the program and waits until a user could play: its window
    // painted, active and where it stays (a frame that the window manager
    // tells late moves it, on a busy machine after its first paint).
    void startProgram() {
        game_ = Child({ZARVEL_BINARY}, x_->display());
        ASSERT_TRUE(findWindow(*x_, mainTitle, main_)) << "the main window did not appear";
        ASSERT_TRUE(waitUntil([&] { return indicators() == "1"; })) << "no first paint";
        ASSERT_TRUE(mainWindowActive()) << "the main window never got the focus";
        if (x_->screen() == QSize(1280, 1024)) {
            ASSERT_TRUE(waitUntil([&] { return mainFrameCentred(); }))
                << "the window is not centred";
        }
    }

    // Keys go to the active window: wait until the window manager has given
    // the main window the focus, as a person would before typing.
    bool mainWindowActive() {
        return waitUntil([&] { return isActive(*x_, main_.id); });
    }

    // Reads the main window's place afresh: whether its frame stands in the
    // middle of the 1280 x 1024 screen. A window whose frame the window
    // manager told late moves there once it is painted.
    bool mainFrameCentred() {
        return findWindow(*x_, mainTitle, main_, 1) && centredIn(main_, {0, 0, 1280, 1024});
    }

    // The sentinel after an input that should change nothing: the help
    // dialog opened with the mouse and closed with a click on its OK button.
    // The program handles its input in order, so once the dialog has come and
    // gone, every input sent before it has been handled.
    ::testing::AssertionResult allInputHandled() {
        XWindow dialog;
        if (!openDialog(help, helpTitle, dialog))
            return ::testing::AssertionFailure() << "the sentinel's help dialog did not open";
        clickIn(dialog, {136 + 37, 128 + 12}); // OK
        if (!windowGone(*x_, helpTitle))
            return ::testing::AssertionFailure() << "the sentinel's help dialog did not close";
        if (!mainWindowActive())
            return ::testing::AssertionFailure() << "the main window did not get the focus back";
        return ::testing::AssertionSuccess();
    }

    QImage client() const { return x_->screenshot().copy(main_.client); }

    // The board as art: six rows, the top row first.
    std::string board() const { return screen::board(client()); }
    // Which player indicators show: "1", "2", "12" or "-".
    std::string indicators() const { return screen::indicators(client()); }
    ::testing::AssertionResult boardBecomes(const std::string& art) {
        if (waitUntil([&] { return board() == art; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the board shows " << board();
    }

    std::string xdo(const std::vector<std::string>& args) { return desktop::xdo(*x_, args); }
    void moveTo(const XWindow& w, QPoint at) { desktop::moveTo(*x_, w, at); }
    void clickAt(QPoint at, int button = 1) { clickIn(main_, at, button); }
    void clickIn(const XWindow& w, QPoint at, int button = 1) {
        desktop::clickIn(*x_, w, at, button);
    }
    void doubleClickAt(QPoint at) {
        moveTo(main_, at);
        xdo({"click", "--repeat", "2", "--delay", "60", "1"});
    }
    void key(const std::string& keys) { xdo({"key", keys}); }
    // Clicks on columns one after the other; each click lands at another
    // height, so that two quick clicks on one column are not a double click.
    void play(const std::vector<int>& columns) {
        for (int column : columns) {
            height_ = (height_ + 1) % 4;
            clickAt({inColumn(column).x(), 110 + 60 * height_});
        }
    }

    bool openDialog(QPoint command, const std::string& title, XWindow& dialog) {
        clickAt(command);
        return findWindow(*x_, title, dialog);
    }

    // Dark pixels where the text of the help dialog's current page stands.
    int helpTextPixels(const XWindow& dialog) const {
        const QImage page = x_->screenshot().copy(dialog.client).copy(12, 32, 330, 60);
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 100;
        return dark;
    }

    void save(const QImage& image, const char* name) {
        QDir().mkpath(E2E_SHOTS);
        const QString path = QString(E2E_SHOTS "/%1.png").arg(name);
        image.save(path);
        std::printf("screenshot: %s\n", qPrintable(path));
    }

    std::unique_ptr<XSession> x_;
    Child game_;
    XWindow main_;
    int height_ = 0;
};

const std::string emptyBoard = "......../......../......../......../......../........";

TEST_F(RealWindow, StartScreen) {
    EXPECT_EQ(x_->x({"xdotool", "getwindowname", main_.id}), mainTitle + "\n");
    EXPECT_EQ(main_.client.size(), QSize(473, 348));
    EXPECT_TRUE(waitUntil([&] { return mainFrameCentred(); }))
        << "frame at " << main_.frameRect().x() << "," << main_.frameRect().y() << ", "
        << main_.frameRect().width() << " x " << main_.frameRect().height();
    const std::string hints = x_->x({"xprop", "-id", main_.id, "WM_NORMAL_HINTS"});
    EXPECT_NE(hints.find("minimum size: 473 by 348"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 473 by 348"), std::string::npos) << hints;
    const std::string actions = x_->x({"xprop", "-id", main_.id, "_NET_WM_ALLOWED_ACTIONS"});
    EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;
    EXPECT_NE(actions.find("MINIMIZE"), std::string::npos) << actions;
    const std::string icon = x_->x({"xprop", "-id", main_.id, "_NET_WM_ICON"});
    EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos);
    // A taskbar and the window manager's rules know the program by its class.
    EXPECT_EQ(x_->x({"xprop", "-id", main_.id, "WM_CLASS"}),
              "WM_CLASS(STRING) = \"zarvel\", \"zarvel\"\n");

    const QImage image = client();
    save(image, "start");
    EXPECT_EQ(board(), emptyBoard);
    EXPECT_EQ(indicators(), "1");
    for (int k = 1; k <= 9; ++k) { // the rods: brown, from y 56 to the bottom edge
        const int x = layout::rod(k).left() + 2;
        const QColor rod = image.pixelColor(x, 200);
        EXPECT_TRUE(rod.red() > rod.green() && rod.green() > rod.blue() && rod.red() > 80)
            << "rod " << k;
        EXPECT_EQ(image.pixelColor(x, 50), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(x, 347), QColor(Qt::black));
    }
    for (QRect picture : {layout::newGame, layout::quit, layout::info, layout::help}) {
        int red = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_GT(red, 20) << "red lettering at " << picture.x();
    }
}

TEST_F(RealWindow, WholeGames) {
    play(games::quickWinBarOne);
    ASSERT_TRUE(boardBecomes("......../......../......../YB....../YB....../YB......"));
    EXPECT_EQ(indicators(), "1");
    play({1}); // four yellow balls in column 1
    ASSERT_TRUE(boardBecomes("......../......../Y......./Yb....../Yb....../Yb......"));
    EXPECT_EQ(indicators(), "-");
    save(client(), "won");
    play({3, 2, 1});
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../Y......./Yb....../Yb....../Yb......") << "board dead";

    clickAt(newGame); // after a win
    ASSERT_TRUE(boardBecomes(emptyBoard));
    EXPECT_EQ(indicators(), "1");

    play({3, 3, 3, 3, 3, 3, 3}); // the seventh ball finds the column full
    ASSERT_TRUE(boardBecomes("..B...../..Y...../..B...../..Y...../..B...../..Y....."));
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(indicators(), "1");

    play({5});
    ASSERT_TRUE(waitUntil([&] { return indicators() == "2"; }));
    clickAt(newGame); // player 2 to move
    ASSERT_TRUE(boardBecomes(emptyBoard));
    EXPECT_EQ(indicators(), "1");

    play(games::drawn);
    ASSERT_TRUE(waitUntil([&] { return board().find('.') == std::string::npos; }));
    const std::string full = board();
    EXPECT_EQ(full.find_first_of("yb?"), std::string::npos) << "no winner: " << full;
    play({1, 8});
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), full);
    EXPECT_EQ(indicators(), "1");
    clickAt(newGame); // on a full board
    ASSERT_TRUE(boardBecomes(emptyBoard));
    play({1});
    EXPECT_TRUE(boardBecomes("......../......../......../......../......../Y......."));
}

TEST_F(RealWindow, MouseRules) {
    doubleClickAt(inColumn(3));
    ASSERT_TRUE(boardBecomes("......../......../......../......../......../..Y....."));
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../......../......../......../..Y.....") << "one ball";

    moveTo(main_, inColumn(1)); // pressed on column 1, released on column 2
    xdo({"mousedown", "1"});
    moveTo(main_, inColumn(2));
    xdo({"mouseup", "1"});
    moveTo(main_, newGame); // pressed on "Neues Spiel", released on "Beenden"
    xdo({"mousedown", "1"});
    moveTo(main_, quit);
    xdo({"mouseup", "1"});
    for (int button : {3, 2}) {
        clickAt(inColumn(5), button);
        clickAt(newGame, button);
        clickAt(quit, button);
    }
    for (QPoint miss : {QPoint(68, 200), QPoint(10, 200), QPoint(300, 346), QPoint(300, 46)})
        clickAt(miss);
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../......../......../......../..Y.....");
    EXPECT_EQ(game_.wait(0), -1) << "still running";

    XWindow dialog;
    ASSERT_TRUE(openDialog({215, 50}, helpTitle, dialog)) << "Hilfe over column 4";
    key("Return");
    ASSERT_TRUE(windowGone(*x_, helpTitle));
    ASSERT_TRUE(openDialog({244, 49}, helpTitle, dialog)) << "Hilfe over column 5";
    key("Return");
    ASSERT_TRUE(windowGone(*x_, helpTitle));
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../......../......../......../..Y.....");
    doubleClickAt(newGame);
    EXPECT_TRUE(boardBecomes(emptyBoard));
}

TEST_F(RealWindow, KeyboardRules) {
    play({1, 1});
    ASSERT_TRUE(boardBecomes("......../......../......../......../B......./Y......."));
    key("space"); // the win check: no line, no change
    key("Return");
    key("Escape");
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../......../......../B......./Y.......");
    // Each focus key alone moves the focus to win, where Space ends the game,
    // and back to check, where Space changes nothing.
    for (const char* toggle : {"Tab", "shift+Tab", "Left", "Right", "Up", "Down"}) {
        SCOPED_TRACE(toggle);
        key(toggle);
        key("space");
        ASSERT_TRUE(waitUntil([&] { return indicators() == "-"; }));
        clickAt(newGame);
        play({1, 1});
        ASSERT_TRUE(boardBecomes("......../......../......../......../B......./Y......."));
        key(toggle);
        key("space");
        ASSERT_TRUE(allInputHandled());
        EXPECT_EQ(indicators(), "1");
    }

    XWindow dialog; // the focus survives a dialog
    key("Tab");
    ASSERT_TRUE(openDialog(info, infoTitle, dialog));
    key("Return");
    ASSERT_TRUE(windowGone(*x_, infoTitle));
    ASSERT_TRUE(mainWindowActive());
    key("space"); // on win: the end-of-game display at once
    ASSERT_TRUE(boardBecomes("......../......../......../......../b......./y......."));
    EXPECT_EQ(indicators(), "-");
    play({4});
    ASSERT_TRUE(allInputHandled());
    EXPECT_EQ(board(), "......../......../......../......../b......./y.......");

    clickAt(newGame);
    ASSERT_TRUE(boardBecomes(emptyBoard));
    play({6});
    key("Return"); // still on win: Enter runs the display as well
    EXPECT_TRUE(boardBecomes("......../......../......../......../......../.....y.."));
}

TEST_F(RealWindow, HelpDialogIsModalAndKeepsPageAndPlace) {
    XWindow dialog;
    ASSERT_TRUE(openDialog(help, helpTitle, dialog));
    EXPECT_TRUE(waitUntil([&] { // as for the main window, a late frame is centred once known
        return findWindow(*x_, helpTitle, dialog, 1) && centredIn(dialog, {0, 0, 1280, 1024});
    })) << "dialog frame at "
        << dialog.frameRect().x() << "," << dialog.frameRect().y();
    EXPECT_EQ(dialog.client.size(), QSize(356, 157));
    save(x_->screenshot().copy(dialog.client), "help");
    EXPECT_GT(helpTextPixels(dialog), 100) << "Spielverlauf shows its text";

    clickAt(inColumn(2)); // the main window takes no input
    key("Escape");        // and Escape does not close the dialog
    // The sentinel: a click on the tab "Rechte", whose page is empty, turns
    // the page only in a dialog that is still open.
    clickIn(dialog, {189, 12});
    ASSERT_TRUE(waitUntil([&] { return helpTextPixels(dialog) == 0; }));
    ASSERT_TRUE(findWindow(*x_, helpTitle, dialog, 1));

    key("Return"); // the notebook has the focus: Enter does nothing
    // The sentinels: the arrow keys turn the page on and back, which only the
    // notebook of an open dialog does.
    key("Right");
    ASSERT_TRUE(waitUntil([&] { return helpTextPixels(dialog) > 100; })) << "on MOLVA-Software";
    key("Left");
    ASSERT_TRUE(waitUntil([&] { return helpTextPixels(dialog) == 0; })) << "back on Rechte";
    ASSERT_TRUE(findWindow(*x_, helpTitle, dialog, 1));

    // Drag the dialog by its caption bar, then close it with Alt+F4.
    moveTo(dialog, {60, -8});
    xdo({"mousedown", "1"});
    for (const char* step : {"-50", "-100"}) {
        sleepFor(0.05); // the window manager follows a drag in steps
        xdo({"mousemove_relative", "--", step, "60"});
    }
    sleepFor(0.05);
    xdo({"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] {
        XWindow now;
        return findWindow(*x_, helpTitle, now, 1) && now.client != dialog.client;
    }));
    XWindow dragged;
    ASSERT_TRUE(findWindow(*x_, helpTitle, dragged));
    key("alt+F4");
    ASSERT_TRUE(windowGone(*x_, helpTitle));
    ASSERT_TRUE(findWindow(*x_, mainTitle, main_));

    XWindow again;
    ASSERT_TRUE(openDialog(help, helpTitle, again));
    EXPECT_EQ(again.client.topLeft(), dragged.client.topLeft()) << "shown where it was left";
    EXPECT_EQ(helpTextPixels(again), 0) << "still on Rechte";
    key("shift+Tab"); // from the notebook back to OK
    key("Return");
    ASSERT_TRUE(windowGone(*x_, helpTitle));
    EXPECT_EQ(board(), emptyBoard) << "the click while the dialog was open did nothing";
    play({2});
    EXPECT_TRUE(boardBecomes("......../......../......../......../......../.Y......"));
}

TEST_F(RealWindow, InfoDialogCopiesItsAddress) {
    XWindow dialog;
    ASSERT_TRUE(openDialog(info, infoTitle, dialog));
    EXPECT_EQ(dialog.client.size(), QSize(275, 237));
    const QImage shot = x_->screenshot().copy(dialog.client);
    save(shot, "info");
    EXPECT_EQ(shot.pixelColor(5, 100), QColor(Qt::black));
    auto clipboardBecomes = [&](const std::string& text) {
        return waitUntil([&] { return x_->x({"xclip", "-o", "-selection", "clipboard"}) == text; });
    };
    key("Tab"); // to the web address, selected on arrival
    key("x");   // typing changes nothing
    key("Escape");
    key("ctrl+c"); // copies the whole address: the dialog is still open
    ASSERT_TRUE(clipboardBecomes("www.molva-software.example"));
    key("Tab"); // to "GmbH", selected on arrival
    key("ctrl+c");
    ASSERT_TRUE(clipboardBecomes("GmbH"));
    ASSERT_TRUE(findWindow(*x_, infoTitle, dialog, 1)) << "Escape does not close";
    key("Tab"); // back on OK
    key("Return");
    EXPECT_TRUE(windowGone(*x_, infoTitle));
    EXPECT_EQ(x_->x({"xclip", "-o", "-selection", "clipboard"}), "GmbH");
}

TEST_F(RealWindow, QuitsWithStatusZeroEveryWay) {
    const struct {
        const char* way;
        std::function<void()> quitNow;
    } ways[] = {
        {"Beenden", [&] { clickAt(quit); }},
        {"Alt+F4", [&] { key("alt+F4"); }},
        {"close box",
         [&] {
             const QRect frame = main_.frameRect();
             xdo({"mousemove", std::to_string(frame.right() - 9), std::to_string(frame.top() + 10),
                  "click", "1"});
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        play({4, 5}); // in the middle of a game
        ASSERT_TRUE(waitUntil([&] { return indicators() == "1"; }));
        ASSERT_TRUE(mainWindowActive());
        way.quitNow();
        EXPECT_EQ(game_.wait(20), 0) << way.way;
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
}

TEST_F(RealWindow, TerminatedWhileADialogIsOpenItEndsAtOnce) {
    for (int signal : {SIGTERM, SIGINT}) {
        XWindow dialog;
        ASSERT_TRUE(openDialog(signal == SIGTERM ? help : info,
                               signal == SIGTERM ? helpTitle : infoTitle, dialog));
        ::kill(game_.pid(), signal);
        EXPECT_EQ(game_.wait(20), 128 + signal) << "ended by the signal, not held by the dialog";
        EXPECT_FALSE(game_.dumpedCore());
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
}

// Another client destroys the main window's window, with or without a dialog
// open: the program ends at once, as when its main window is closed.
TEST_F(RealWindow, DestroyedFromOutsideItEndsWithStatusZero) {
    for (bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog ? "a dialog open" : "no dialog");
        XWindow dialog;
        if (withDialog) {
            ASSERT_TRUE(openDialog(help, helpTitle, dialog));
        }
        xdo({"windowclose", main_.id});
        EXPECT_EQ(game_.wait(20), 0);
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
}

TEST_F(RealWindow, OnASmallScreenTheFrameStartsAtTheTopLeft) {
    ASSERT_NO_FATAL_FAILURE(startOn({400, 300}));
    EXPECT_EQ(main_.frameRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(main_.client.size(), QSize(473, 348));
}

// The toolkit's own options would retitle, place and mirror the windows; the
// program takes no arguments, so none of them changes anything.
TEST_F(RealWindow, ArgumentsChangeNothing) {
    game_ = Child();
    ASSERT_TRUE(windowGone(*x_, mainTitle));
    game_ = Child({ZARVEL_BINARY, "-qwindowtitle", "Hallo", "-qwindowgeometry", "300x200+5+5",
                   "-reverse", "-style", "windows", "--no-such-option"},
                  x_->display());
    ASSERT_TRUE(findWindow(*x_, mainTitle, main_)) << "the title is the game's own";
    EXPECT_EQ(main_.client.size(), QSize(473, 348));
    EXPECT_TRUE(waitUntil([&] { return mainFrameCentred(); }));
    ASSERT_TRUE(mainWindowActive());
    XWindow dialog;
    ASSERT_TRUE(openDialog(help, helpTitle, dialog));
    clickIn(dialog, {189, 12}); // "Rechte" is the third tab from the left, as always
    EXPECT_TRUE(waitUntil([&] { return helpTextPixels(dialog) == 0; }))
        << "the tabs are not mirrored";
    key("alt+F4");
    ASSERT_TRUE(windowGone(*x_, helpTitle));
    play({3});
    EXPECT_TRUE(boardBecomes("......../......../......../......../......../..Y....."));
}

std::string indicatorsOf(const XSession& x, const XWindow& window) {
    return screen::indicators(x.screenshot().copy(window.client));
}

// Under a window manager that does not focus new windows, and under none,
// the program activates its window itself, at start and when a dialog
// closes, so that the keyboard reaches the game. The pointer rests on no
// window, since without a window manager the focus would follow it.
TEST(Desktops, KeysReachTheGameWhereNoWindowManagerHandsOutTheFocus) {
    XSession::Options noFocus, none;
    noFocus.focusNewWindows = false;
    none.windowManager = WindowManager::none;
    for (const XSession::Options& options : {noFocus, none}) {
        const bool managed = options.windowManager != WindowManager::none;
        SCOPED_TRACE(managed ? "openbox with focusNew off" : "no window manager");
        XSession x(options);
        x.x({"xdotool", "mousemove", "0", "0"});
        Child game({ZARVEL_BINARY}, x.display());
        XWindow main, dialog;
        ASSERT_TRUE(findWindow(x, mainTitle, main, 20, managed));
        ASSERT_TRUE(waitUntil([&] { return indicatorsOf(x, main) == "1"; })) << "no first paint";
        x.x({"xdotool", "key", "Tab", "key", "space"}); // to win, and the end of the game
        ASSERT_TRUE(waitUntil([&] { return indicatorsOf(x, main) == "-"; }))
            << "the keys did not reach the game at start";

        const QPoint newGame = main.client.topLeft() + layout::newGame.center();
        const QPoint info = main.client.topLeft() + layout::info.center();
        x.x({"xdotool", "mousemove", std::to_string(newGame.x()), std::to_string(newGame.y()),
             "click", "1", "mousemove", std::to_string(info.x()), std::to_string(info.y()), "click",
             "1"});
        ASSERT_TRUE(findWindow(x, infoTitle, dialog, 20, managed));
        x.x({"xdotool", "mousemove", "0", "0", "key", "Return"}); // OK has the focus
        ASSERT_TRUE(windowGone(x, infoTitle, 20));
        ASSERT_EQ(indicatorsOf(x, main), "1");
        x.x({"xdotool", "key", "space"}); // still on win
        EXPECT_TRUE(waitUntil([&] { return indicatorsOf(x, main) == "-"; }))
            << "the keys did not reach the game after the dialog";
    }
}

// Where no window manager hands out the focus, a key typed the moment a
// dialog is mapped still goes to the window that had the focus, the main
// window the dialog blocks: it acts on the dialog, as it would once the
// program had given the dialog the focus.
TEST(Desktops, KeysTypedAsADialogIsMappedActOnItWhereNoWindowManagerRuns) {
    XSession::Options none;
    none.windowManager = WindowManager::none;
    XSession x(none);
    x.x({"xdotool", "mousemove", "0", "0"});
    Child game({ZARVEL_BINARY}, x.display());
    XWindow main;
    ASSERT_TRUE(findWindow(x, mainTitle, main, 20, false));
    ASSERT_TRUE(waitUntil([&] { return indicatorsOf(x, main) == "1"; })) << "no first paint";
    for (const auto& [command, title] :
         {std::pair{layout::info, infoTitle}, std::pair{layout::help, helpTitle}}) {
        SCOPED_TRACE(title);
        const QPoint at = main.client.topLeft() + command.center();
        ASSERT_TRUE(desktop::typedAsItIsMapped(
            x, game.pid(), title,
            [&] {
                x.x({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()),
                     "click", "1", "mousemove", "0", "0"});
            },
            [&] {
                x.x({"xdotool", "key", "Return"});
            },
            false));
        EXPECT_TRUE(windowGone(x, title, 20)) << "Enter did not reach OK";
    }
}

// Whether one of two top-level windows stands above the other: as the window
// manager stacks them, or without one, as the X server does.
bool above(const XSession& x, const std::string& upper, const std::string& lower, bool managed) {
    const auto hex = [](const std::string& id) {
        std::ostringstream text;
        text << "0x" << std::hex << std::stoul(id);
        return text.str();
    };
    // The window manager's list runs from the bottom up; xwininfo's from the
    // top down.
    const std::string list = managed ? x.x({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"})
                                     : x.x({"xwininfo", "-root", "-children"});
    const auto at = [&](const std::string& id) {
        const std::string name = hex(id);
        for (size_t found = list.find(name); found != std::string::npos;
             found = list.find(name, found + 1)) {
            const size_t end = found + name.size();
            if (end == list.size() || list[end] == ',' || list[end] == ' ' || list[end] == '\n')
                return found;
        }
        return std::string::npos;
    };
    const size_t up = at(upper), down = at(lower);
    return up != std::string::npos && down != std::string::npos &&
           (managed ? up > down : up < down);
}

// What a failure needs told of the desktop: whether the game still runs, and
// how (stopped, waiting, running), whether the window manager does, and the
// program's windows as the X server and the window manager have them.
std::string whatTheDesktopShows(XSession& x, Child& game) {
    std::string told;
    if (const int status = game.wait(0); status != -1) {
        told = "the game has ended with status " + std::to_string(status);
    } else {
        std::ifstream stat("/proc/" + std::to_string(game.pid()) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        told = "the game runs (state " + state + ")";
    }
    if (x.windowManager() != WindowManager::none)
        told += x.windowManagerRunning() ? ", the window manager runs" : ", no window manager";
    for (const std::string& title : {mainTitle, infoTitle, helpTitle})
        for (const std::string& id : windowIdsOf(x, title, false)) {
            const std::string info = x.x({"xwininfo", "-id", id});
            const size_t at = info.find("Map State: ");
            told += "; " + title + " " + id + " " +
                    (at == std::string::npos ? "unknown"
                                             : info.substr(at + 11, info.find('\n', at) - at - 11));
            const std::string state = x.x({"xprop", "-id", id, "WM_STATE"});
            if (state.find("Normal") != std::string::npos)
                told += " Normal";
            else if (state.find("Iconic") != std::string::npos)
                told += " Iconic";
        }
    told += "; active " + x.x({"xdotool", "getactivewindow"}) + "focus " +
            x.x({"xdotool", "getwindowfocus"}) + "pointer " + x.x({"xdotool", "getmouselocation"});
    return told;
}

// A window manager that lets a click raise and focus the window a dialog
// blocks (sway's Xwayland does; here the test raises and focuses it itself,
// with no window manager at all, and clicks) leaves the dialog behind it: the
// click brings the dialog back to the front with the focus, so that Enter
// closes it. Under openbox, which keeps the dialog in front itself, the click
// changes nothing; and so with an openbox that is slow to take a closed
// dialog's frame away (stopped for a second as the dialog closes), where the
// next dialog's command lies under that frame.
TEST(Desktops, AClickOnTheBlockedMainWindowBringsTheDialogToTheFront) {
    XSession::Options none;
    none.windowManager = WindowManager::none;
    const struct {
        const char* desktop;
        XSession::Options options;
        bool slow;
    } desktops[] = {{"no window manager", none, false},
                    {"openbox", {}, false},
                    {"openbox, slow to take a frame away", {}, true}};
    for (const auto& [desktop, options, slow] : desktops) {
        const bool managed = options.windowManager != WindowManager::none;
        SCOPED_TRACE(desktop);
        XSession x(options);
        std::jthread resume; // ends before the session does
        Child game({ZARVEL_BINARY}, x.display());
        XWindow main;
        ASSERT_TRUE(findWindow(x, mainTitle, main, 20, managed));
        ASSERT_TRUE(waitUntil([&] { return indicatorsOf(x, main) == "1"; })) << "no first paint";
        for (const auto& [command, title] :
             {std::pair{layout::info, infoTitle}, std::pair{layout::help, helpTitle}}) {
            SCOPED_TRACE(title);
            clickIn(x, main, command.center());
            XWindow dialog;
            ASSERT_TRUE(findWindow(x, title, dialog, 20, managed))
                << title << " did not open: " << whatTheDesktopShows(x, game);
            ASSERT_TRUE(waitUntil([&] { return above(x, dialog.id, main.id, managed); }))
                << whatTheDesktopShows(x, game);
            if (!managed)
                x.x({"xdotool", "windowraise", main.id, "windowfocus", main.id});
            // A column the dialog's frame leaves uncovered, so that the click
            // lands on the blocked main window itself.
            int uncovered = 1;
            while (uncovered <= 8 &&
                   dialog.frameRect().contains(main.client.topLeft() + layout::inColumn(uncovered)))
                ++uncovered;
            ASSERT_LE(uncovered, 8) << "the dialog covers every column";
            // The press brings the dialog back, before the button is let go.
            moveTo(x, main, layout::inColumn(uncovered));
            x.x({"xdotool", "mousedown", "1"});
            EXPECT_TRUE(waitUntil([&] { return above(x, dialog.id, main.id, managed); }))
                << "the dialog stayed behind the main window: " << whatTheDesktopShows(x, game);
            EXPECT_TRUE(waitUntil([&] {
                return std::stoul(x.x({"xdotool", "getwindowfocus"})) == std::stoul(dialog.id);
            })) << "the dialog did not get the focus: "
                << whatTheDesktopShows(x, game);
            x.x({"xdotool", "mouseup", "1"});
            if (slow) {
                x.pauseWindowManager();
                resume = std::jthread([&x] {
                    sleepFor(1);
                    x.resumeWindowManager();
                });
            }
            x.x({"xdotool", "key", "Return"}); // OK has the focus
            ASSERT_TRUE(windowGone(x, title, 20))
                << "Enter did not close the dialog: " << whatTheDesktopShows(x, game);
        }
        // The click on the blocked window dropped no ball.
        EXPECT_EQ(screen::board(x.screenshot().copy(main.client)).substr(5 * 9), "........");
    }
}

// --help and --version each answer in one line and open no window: without a
// display, opening one would end with status 1.
TEST(CommandLine, HelpAndVersionAnswerInOneLine) {
    const struct {
        const char* argument;
        const char* says;
    } cases[] = {{"--help", "usage: zarvel"}, {"--version", "zarvel " ZARVEL_VERSION}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const Output alone = run({ZARVEL_BINARY, c.argument}, "", true);
        EXPECT_EQ(alone.status, 0) << "as the only argument: " << alone.err;
        EXPECT_EQ(alone.out.rfind(c.says, 0), 0u) << alone.out;
        const Output answer = run({ZARVEL_BINARY, "-reverse", c.argument}, "", true);
        EXPECT_EQ(answer.status, 0) << c.argument << ": " << answer.err;
        EXPECT_EQ(std::count(answer.out.begin(), answer.out.end(), '\n'), 1) << answer.out;
        EXPECT_EQ(answer.out.rfind(c.says, 0), 0u) << answer.out;
        EXPECT_EQ(answer.err, "") << c.argument;
    }
}

// An answer that cannot be written, to a full disk or a closed output, is a
// failure: status 1 and a line on stderr saying why, not status 0 with
// nothing written.
TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
    for (const char* argument : {"--help", "--version"}) {
        for (const char* output : {"> /dev/full", ">&-"}) {
            SCOPED_TRACE(std::string(argument) + " " + output);
            const Output answer = run(
                {"sh", "-c", std::string("exec \"$0\" \"$1\" ") + output, ZARVEL_BINARY, argument},
                "", true);
            EXPECT_EQ(answer.status, 1);
            EXPECT_EQ(answer.err.rfind("zarvel: cannot write the answer: ", 0), 0u) << answer.err;
            EXPECT_EQ(std::count(answer.err.begin(), answer.err.end(), '\n'), 1) << answer.err;
        }
    }
}

// Started under a name that reads like an option (`exec -a --version`), the
// program still starts: only the arguments are looked at, not its own name.
TEST(CommandLine, AProgramNameIsNoOption) {
    const Output started = run({"bash", "-c", "exec -a --version \"$0\"", ZARVEL_BINARY}, "", true);
    EXPECT_EQ(started.status, 1) << "it tried to open the display";
    EXPECT_EQ(started.out, "");
    EXPECT_EQ(started.err.rfind("zarvel: ", 0), 0u) << started.err;
}

// When the X server goes away under the program, it ends and says why, as
// the toolkit has it.
TEST(Display, WhenTheXServerEndsTheProgramSaysSo) {
    auto x = std::make_unique<XSession>();
    char errors[] = "/tmp/zarvel-x-ends-XXXXXX";
    const int fd = mkstemp(errors);
    ASSERT_GE(fd, 0);
    Child game({ZARVEL_BINARY}, x->display(), {{fd, STDERR_FILENO}});
    close(fd);
    XWindow main;
    ASSERT_TRUE(findWindow(*x, mainTitle, main, 20));
    x.reset();
    EXPECT_EQ(game.wait(20), 1);
    std::ifstream file(errors);
    const std::string said((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    unlink(errors);
    EXPECT_NE(said.find("The X11 connection broke"), std::string::npos) << said;
}

} // namespace
