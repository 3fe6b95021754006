// The mouse rules, with events sent to the window so that the control under
// the pointer is found as for a real click.
#include "window_fixture.h"

namespace {

using game::Ball;

// Sends presses and releases to the window at given points and then looks at what changed: the
// fill of the columns, which window is showing, or where the focus is. A click that must do
// nothing is proved by a state that any effect would have altered, so several tests first drop a
// ball as a witness.
class Mouse : public WindowTest {
  protected:
    // Sums the fill of all columns, so a ball that landed in a wrong column is counted too.
    int ballsOnBoard() const {
        int n = 0;
        for (int fill : Form1->board().columnFill)
            n += fill;
        return n;
    }
};

TEST_F(Mouse, WhereAClickDropsABall) {
    const struct {
        QPoint at;
        int column; // 0: no ball
    } cases[] = {
        {{16, 200}, 1},  {{64, 200}, 1},  {{65, 200}, 0},  // the rod right of column 1
        {{71, 200}, 0},  {{72, 200}, 2},  {{15, 200}, 0},  // left of the board
        {{456, 200}, 8}, {{457, 200}, 0}, {{300, 48}, 6},  // top row of a click area
        {{300, 47}, 0},  {{300, 344}, 6}, {{300, 345}, 0}, // above and below the areas
        {{240, 100}, 5}, {{200, 60}, 4},  {{40, 5}, 0},    // the player indicator
        {{260, 52}, 5},  {{236, 52}, 0},                   // the rod under Hilfe
    };
    for (const auto& c : cases) {
        // Empties the board, so that the counts below come from this case's click alone; without
        // it the balls of earlier cases would add up.
        click(centreOf(Form1->Image18));
        click(c.at);
        SCOPED_TRACE(testing::Message() << "click at " << c.at.x() << "," << c.at.y());
        if (c.column == 0) {
            EXPECT_EQ(ballsOnBoard(), 0);
        } else {
            // Columns count from 1 here but from 0 in columnFill. Together with the total of 1
            // this shows that no other column took a ball.
            EXPECT_EQ(Form1->board().columnFill[c.column - 1], 1);
            EXPECT_EQ(ballsOnBoard(), 1);
        }
    }
}

TEST_F(Mouse, HelpPictureTakesClicksWhereItOverlapsColumnsFourAndFive) {
    // The points lie in the top rows of the click areas: x 232 is the last of column 4 and x 240
    // the first of column 5, and still the picture on top gets the click.
    for (QPoint at : {QPoint(210, 48), QPoint(232, 51), QPoint(240, 48), QPoint(247, 51)}) {
        EXPECT_EQ(clickOpening(at), Form2) << at.x() << "," << at.y();
        EXPECT_EQ(ballsOnBoard(), 0);
    }
    clickColumn(4);
    clickColumn(5);
    EXPECT_EQ(ballsOnBoard(), 2) << "below the picture the columns take balls";
}

TEST_F(Mouse, ADoubleClickCountsOnce) {
    doubleClick(inColumn(3));
    EXPECT_EQ(Form1->board().columnFill[2], 1);
    EXPECT_TRUE(shown(Form1->spieler2));

    clickColumn(1);
    doubleClick(centreOf(Form1->Image18));
    EXPECT_EQ(Form1->board(), game::Board{});
}

TEST_F(Mouse, PressAndReleaseMustBeOverTheSamePicture) {
    press(inColumn(1));
    release(inColumn(2));
    EXPECT_EQ(ballsOnBoard(), 0);

    press(inColumn(1));
    release({68, 224}); // the rod next to it
    EXPECT_EQ(ballsOnBoard(), 0);

    // By position alone (215,50) belongs to column 4, yet the picture on top counts, so press and
    // release differ.
    press(inColumn(4)); // released where the help picture lies over column 4
    release({215, 50});
    EXPECT_EQ(ballsOnBoard(), 0);
    EXPECT_FALSE(Form2->isVisible());

    // This ball is the witness: a click on Image18 would have removed it.
    clickColumn(1);
    press(centreOf(Form1->Image18));
    release(centreOf(Form1->Image19));
    EXPECT_EQ(ballsOnBoard(), 1) << "neither command ran";
    EXPECT_TRUE(Form1->isVisible());

    press(centreOf(Form1->Image18));
    release(centreOf(Form1->Image18) + QPoint(10, 3));
    EXPECT_EQ(ballsOnBoard(), 0) << "a release anywhere over the same picture clicks";
}

TEST_F(Mouse, OtherButtonsClickNothing) {
    clickColumn(1);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        click(inColumn(2), button);
        click(centreOf(Form1->Image18), button);
        click(centreOf(Form1->Image19), button);
        click(centreOf(Form1->Image21), button);
        QTest::mouseDClick(window(), button, {}, inColumn(2));
    }
    EXPECT_EQ(ballsOnBoard(), 1);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
}

TEST_F(Mouse, AfterAWinTheBoardTakesNoClicks) {
    play(games::quickWin);
    // A copy taken before the clicks, so that the comparison covers the whole board.
    const game::Board won = Form1->board();
    for (int column = 1; column <= 8; ++column) {
        clickColumn(column);
        doubleClick(inColumn(column));
    }
    EXPECT_EQ(Form1->board(), won);
    expectPicturesMatchBoard();
}

TEST_F(Mouse, ClickingAPictureLeavesTheFocusWhereItWas) {
    key(Qt::Key_Tab);
    // Without the focus on a known widget first, the last check would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), Form1->win);
    clickColumn(1);
    click(centreOf(Form1->Image18));
    // Left of the board, where no column takes the click.
    click({5, 340});
    EXPECT_EQ(QApplication::focusWidget(), Form1->win);
}

} // namespace
