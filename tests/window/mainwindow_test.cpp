// The main window as it stands after start-up, and whole games played on it
// with the mouse.
#include "platform/placement.h"
#include "window_fixture.h"

#include <vector>

namespace {

using game::Ball;

struct Control {
    QString name;
    QRect area;
};

// The window's 217 controls, bottom of the stacking order first.
std::vector<Control> expectedControls() {
    std::vector<Control> controls;
    for (int k = 1; k <= 9; ++k)
        controls.push_back({QString("Image%1").arg(k), layout::rod(k)});
    for (const char* set : {"d1", "d2", "h1", "h2"})
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 6; ++row)
                controls.push_back(
                    {QString("%1_%2%3").arg(set).arg(column).arg(row), layout::cell(column, row)});
    const int areaColumns[] = {3, 4, 1, 5, 2, 6, 7, 8}; // Image10 .. Image17
    for (int i = 0; i < 8; ++i)
        controls.push_back({QString("Image%1").arg(10 + i), layout::columnArea(areaColumns[i])});
    controls.push_back({"spieler1", {0, 0, 47, 47}});
    controls.push_back({"spieler2", {424, 0, 47, 47}});
    controls.push_back({"Image18", layout::newGame});
    controls.push_back({"Image19", layout::quit});
    controls.push_back({"Image20", layout::info});
    controls.push_back({"Image21", layout::help});
    controls.push_back({"check", {512, 96, 25, 25}});
    controls.push_back({"win", {512, 128, 25, 25}});
    return controls;
}

class MainWindow : public WindowTest {};

std::vector<QWidget*> controlsOf(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QObject* child : window->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            controls.push_back(w);
    return controls;
}

// The hidden ball pictures are made just after the first frame, without any
// move asking for them, and take their places beneath the click areas.
TEST_F(MainWindow, HoldsItsControlsInStackingOrderWithTheirPlacesAndSizes) {
    ASSERT_TRUE(QTest::qWaitFor([] { return controlsOf(Form1).size() == 217; }));
    const std::vector<QWidget*> children = controlsOf(Form1);
    const std::vector<Control> expected = expectedControls();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i]->objectName(), expected[i].name) << "place " << i;
        EXPECT_EQ(children[i]->geometry(), expected[i].area) << qPrintable(expected[i].name);
    }
}

TEST_F(MainWindow, FrameTitleSizeAndIcon) {
    EXPECT_EQ(Form1->windowTitle(), "MOLVA-Software  ZARVEL");
    EXPECT_EQ(Form1->size(), QSize(473, 348));
    EXPECT_EQ(Form1->minimumSize(), QSize(473, 348));
    EXPECT_EQ(Form1->maximumSize(), QSize(473, 348));
    const Qt::WindowFlags flags = Form1->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QColor(Qt::black));
    // The 32 x 32 picture at every device pixel ratio; where the ratio is
    // above 1, its copy at twice the resolution beside it.
    const QIcon icon = Form1->windowIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_RGB32),
              QImage(":/assets/icon.ppm").convertToFormat(QImage::Format_RGB32));
    if (qApp->devicePixelRatio() > 1.0) {
        EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).toImage().convertToFormat(QImage::Format_RGB32),
                  QImage(":/assets/icon@2x.ppm").convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(QApplication::activeWindow(), Form1);
}

TEST_F(MainWindow, StartsWithAnEmptyBoardAndPlayerOneToMove) {
    EXPECT_EQ(Form1->board(), game::Board{});
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(shown(Form1->rods[k]));
    expectPicturesMatchBoard();
    EXPECT_TRUE(shown(Form1->spieler1));
    EXPECT_FALSE(shown(Form1->spieler2));
    EXPECT_EQ(QApplication::focusWidget(), Form1->check);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form3->isVisible());
}

TEST_F(MainWindow, AWholeGameWonWithTheMouse) {
    for (int column : games::quickWinBarOne) {
        clickColumn(column);
        expectPicturesMatchBoard();
    }
    EXPECT_TRUE(shown(Form1->spieler1));
    clickColumn(1); // the fourth yellow ball in column 1
    expectPicturesMatchBoard();
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(shown(ball(Ball::bright1, 1, row)));
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(shown(ball(Ball::dim2, 2, row)));
    EXPECT_FALSE(shown(Form1->spieler1));
    EXPECT_FALSE(shown(Form1->spieler2));

    const game::Board won = Form1->board();
    for (int column = 1; column <= 8; ++column)
        clickColumn(column);
    EXPECT_EQ(Form1->board(), won) << "a won board takes no more balls";
}

TEST_F(MainWindow, NewGameFromEveryPhase) {
    const std::vector<std::vector<int>> phases = {
        {},              // at start
        {5},             // player 2 to move
        games::quickWin, // won
        games::drawn,    // full
    };
    for (const auto& moves : phases) {
        play(moves);
        click(centreOf(Form1->Image18));
        EXPECT_EQ(Form1->board(), game::Board{});
        expectPicturesMatchBoard();
        clickColumn(1);
        EXPECT_TRUE(shown(ball(Ball::bright1, 1, 1)));
        click(centreOf(Form1->Image18));
    }
}

// A caller may ask for a ball picture before the window is first shown: the
// controls and all the ball pictures are made then, hidden, and the window
// still opens on the empty board.
class BallsAskedForEarly : public WindowTest {
  protected:
    void SetUp() override {
        createWindows();
        ASSERT_NE(Form1->ballPicture(Ball::dim2, {8, 6}), nullptr);
        showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }
};

TEST_F(BallsAskedForEarly, TheWindowStillOpensOnTheEmptyBoard) {
    expectPicturesMatchBoard();
    clickColumn(8);
    EXPECT_TRUE(shown(ball(Ball::bright1, 8, 1)));
    expectPicturesMatchBoard();
}

TEST_F(MainWindow, ADialogBlocksTheBoardAndTheGameGoesOnAfterIt) {
    clickColumn(2);
    for (Picture* command : {Form1->Image21, Form1->Image20}) {
        EXPECT_EQ(clickOpening(centreOf(command),
                               [] {
                                   clickColumn(3); // the main window takes no input now
                                   click(centreOf(Form1->Image18));
                               }),
                  dialogOf(command))
            << qPrintable(command->objectName());
        EXPECT_EQ(Form1->board().columnFill[2], 0);
        EXPECT_EQ(Form1->board().columnFill[1], 1);
    }
    clickColumn(2);
    EXPECT_TRUE(shown(ball(Ball::bright2, 2, 2)));
}

// Ending a game repaints what changes and nothing else: turning the column
// click areas off, which look the same either way, must not repaint the
// empty board beneath them.
TEST_F(MainWindow, AWinRepaintsOnlyWhatChanges) {
    play(games::quickWinBarOne);
    QTest::qWait(50); // everything painted
    struct PaintedArea : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    Form1->installEventFilter(&painted);
    clickColumn(1); // the win
    QTest::qWait(50);
    Form1->removeEventFilter(&painted);
    EXPECT_TRUE(painted.region.contains(QPoint(23, 23))) << "the indicator went away";
    for (int column = 3; column <= 8; ++column)
        EXPECT_FALSE(painted.region.contains(inColumn(column))) << "column " << column;
}

TEST(CentredFramePosition, CentresTheFrameAndNeverLeavesTheScreen) {
    const struct {
        QRect screen;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {{0, 0, 1280, 1024}, {475, 369}, {402, 327}},
        {{0, 0, 1024, 768}, {473, 348}, {275, 210}},
        {{1280, 0, 1920, 1080}, {475, 369}, {1280 + 722, 355}}, // a second screen
        {{0, 0, 400, 300}, {475, 369}, {0, 0}},                 // smaller than the window
        {{0, 0, 400, 1024}, {475, 369}, {0, 327}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredFramePosition(c.screen, c.frame), c.expected);
}

} // namespace
