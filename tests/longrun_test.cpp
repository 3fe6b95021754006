// A long session: thousands of games and dialog openings must not make the
// program grow. Leaks themselves are found by the sanitizer build, whose
// LeakSanitizer checks this process at its exit.
#include "window_fixture.h"

#include <QProcess>
#include <fstream>
#include <string>

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void playAWonGame() {
    for (int column : {1, 2, 1, 2, 1, 2, 1})
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                          {16 + 56 * (column - 1) + 24, 100 + 20 * column});
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                      Form1->Image18->geometry().center());
}

void openAndClose(Picture* command, QWidget* dialog) {
    QTimer::singleShot(0, [dialog] { dialog->close(); });
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, command->geometry().center());
}

TEST(LongRun, ThousandsOfGamesAndDialogsDoNotGrow) {
    createWindows();
    showMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    playAWonGame();
    openAndClose(Form1->Image21, Form2);
    openAndClose(Form1->Image20, Form3);
    const long afterFirst = residentKilobytes();
    for (int i = 1; i < 2000; ++i) {
        playAWonGame();
        openAndClose(Form1->Image21, Form2);
        openAndClose(Form1->Image20, Form3);
    }
    QCoreApplication::processEvents();
    const long afterAll = residentKilobytes();
    EXPECT_EQ(Form1->board(), game::Board{});
#ifndef __SANITIZE_ADDRESS__ // its quarantine keeps freed memory resident on purpose
    EXPECT_LE(afterAll - afterFirst, 1024) << "kB grown over 2,000 games and dialogs";
#else
    (void)afterAll;
    (void)afterFirst;
#endif
    destroyWindows(); // as the program does when it quits
}

// The same clicks must reach the same controls when the toolkit scales the
// whole window, run again in child processes with the scale factor set.
TEST(ScaledWindow, ClicksStillReachTheControlUnderThem) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "already the child";
    for (const char* factor : {"2", "1.5"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", factor);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=Mouse.*:MainWindow.*:Keyboard.*"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << "QT_SCALE_FACTOR=" << factor << "\n"
                                       << output.right(3000).toStdString();
        EXPECT_TRUE(output.contains("tests from 3 test suites ran")) << "the child ran them";
    }
}

} // namespace
