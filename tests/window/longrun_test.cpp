// A long session: thousands of games and dialog openings must not make the
// program grow. Leaks themselves are found by the sanitizer build, whose
// LeakSanitizer checks this process at its exit.
#include "support/memory.h"
#include "window_fixture.h"

#include <fstream>
#include <string>

namespace {

void playAWonGame() {
    for (int column : games::quickWin)
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                          {layout::inColumn(column).x(), 100 + 20 * column});
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                      Form1->Image18->geometry().center());
}

// Whether the click on the command picture opened its dialog.
bool openAndClose(Picture* command, QWidget* dialog) {
    return openedBy([command] {
               QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                                 command->geometry().center());
           }) == dialog;
}

TEST(LongRun, ThousandsOfGamesAndDialogsDoNotGrow) {
    createWindows();
    showMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    playAWonGame();
    ASSERT_TRUE(openAndClose(Form1->Image21, Form2));
    ASSERT_TRUE(openAndClose(Form1->Image20, Form3));
    const long afterFirst = memory::resident();
    int opened = 0;
    for (int i = 1; i < 2000; ++i) {
        playAWonGame();
        opened += openAndClose(Form1->Image21, Form2);
        opened += openAndClose(Form1->Image20, Form3);
    }
    EXPECT_EQ(opened, 2 * 1999) << "every click on Hilfe and Info opened its dialog";
    QCoreApplication::processEvents();
    const long afterAll = memory::resident();
    EXPECT_EQ(Form1->board(), game::Board{});
#ifndef __SANITIZE_ADDRESS__ // its quarantine keeps freed memory resident on purpose
    EXPECT_LE(afterAll - afterFirst, 1024) << "kB grown over 2,000 games and dialogs";
#else
    (void)afterAll;
    (void)afterFirst;
#endif
    destroyWindows(); // as the program does when it quits
}

} // namespace
