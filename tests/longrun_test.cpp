// A long session: thousands of games and dialog openings must not make the
// program grow. Leaks themselves are found by the sanitizer build, whose
// LeakSanitizer checks this process at its exit.
#include "window_fixture.h"

#include "widgets/builtin.h"

#include <QDir>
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
    const long afterFirst = residentKilobytes();
    int opened = 0;
    for (int i = 1; i < 2000; ++i) {
        playAWonGame();
        opened += openAndClose(Form1->Image21, Form2);
        opened += openAndClose(Form1->Image20, Form3);
    }
    EXPECT_EQ(opened, 2 * 1999) << "every click on Hilfe and Info opened its dialog";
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

// Run at a scale factor of 2 (ctest's window.scale2 entries set it): the
// window keeps its layout in logical pixels, and every picture is drawn from
// its picture at twice the resolution, device pixel for device pixel.
class Sharp : public WindowTest {};

TEST_F(Sharp, PicturesAreDrawnAtTheDevicesResolution) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0)
        << "runs at a scale factor of 2, as ctest's window.scale2.* entries do";
    EXPECT_EQ(Form1->size(), QSize(473, 348)) << "logical pixels";
    clickColumn(1);
    const QImage shot = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(946, 696));
    const struct {
        const char* file;
        QRect logical;
    } pictures[] = {
        {":/assets/ball-bright-2@2x.ppm", {424, 0, 47, 47}},  // spieler2
        {":/assets/ball-bright-1@2x.ppm", {16, 296, 47, 47}}, // h1_11
        {":/assets/rod@2x.ppm", {64, 56, 8, 292}},            // Image2, down to the edge
        {":/assets/command-new-game@2x.ppm", layout::newGame},
    };
    for (const auto& p : pictures) {
        const QImage sharp = builtInPicture(p.file).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect device(p.logical.topLeft() * 2, p.logical.size() * 2);
        EXPECT_EQ(shot.copy(device), sharp.copy(QRect(QPoint(0, 0), device.size()))) << p.file;
    }
    QDir().mkpath(HIDPI_SHOTS);
    shot.save(HIDPI_SHOTS "/main-window@2x.png");
    Form2->show();
    Form2->grab().save(HIDPI_SHOTS "/help@2x.png");
    Form2->hide();
    Form3->show();
    const QImage info = Form3->grab().toImage().convertToFormat(QImage::Format_RGB32);
    info.save(HIDPI_SHOTS "/info@2x.png");
    Form3->hide();
    const QImage logo = QImage(":/assets/logo@2x.bmp").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(info.copy(48, 96, 200, 180), logo.copy(0, 0, 200, 180)) << "the logo";
}

} // namespace
