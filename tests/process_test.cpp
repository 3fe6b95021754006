// The program as a process: how it ends, and how it fails without a display.
#include "window_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

namespace {

// Plays a few moves, then quits the way `quit` says; the child's exit status
// is what the event loop returned.
void playThenQuit(std::function<void()> quit) {
    createWindows();
    showMainWindow();
    // Queued now but run by exec(), so that quit() finds a running event loop to end; called
    // before exec(), it would have none to stop.
    QTimer::singleShot(0, [quit] {
        // The middles of columns 1 and 2: 16 + 24 = 40 and 16 + 56 + 24 = 96, as layout::inColumn
        // computes them.
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, {40, 224});
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, {96, 224});
        quit();
    });
    // Status 7 differs from the expected 0, so a quit without effect fails the test after 10 s
    // instead of hanging it.
    QTimer::singleShot(10000, [] { qApp->exit(7); }); // if quitting failed
    const int status = qApp->exec();
    destroyWindows();
    std::exit(status);
}

TEST(Process, QuitsWithStatusZero) {
    // This style runs the test program afresh for each EXPECT_EXIT, so the child inherits no Qt
    // state through a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playThenQuit([] {
                    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                                      Form1->Image19->geometry().center());
                }),
                ::testing::ExitedWithCode(0), "")
        << "Beenden";
    EXPECT_EXIT(playThenQuit([] { Form1->close(); }), ::testing::ExitedWithCode(0), "")
        << "the close box";
}

// The status means something only when `how` is NormalExit.
struct Outcome {
    int status;
    QProcess::ExitStatus how;
    QString errors;
};

Outcome runGame(const QProcessEnvironment& environment) {
    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(ZARVEL_BINARY, {});
    game.waitForFinished(30000);
    return {game.exitCode(), game.exitStatus(),
            QString::fromLocal8Bit(game.readAllStandardError())};
}

TEST(Process, WithoutADisplaySaysSoInOneLineAndExitsWithOne) {
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: inherited, it could select a platform that needs no display, and
    // the game would start.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        base.remove(name);
    QProcessEnvironment unreachable = base;
    unreachable.insert("DISPLAY", ":4093"); // no server listens there

    for (const auto& [environment, mention] :
         {std::pair{base, QString("DISPLAY")}, std::pair{unreachable, QString(":4093")}}) {
        const Outcome run = runGame(environment);
        EXPECT_EQ(run.how, QProcess::NormalExit) << "no abort, no core dump";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors.count('\n'), 1) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.startsWith("zarvel: ")) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(mention)) << qPrintable(run.errors);
    }
}

} // namespace
