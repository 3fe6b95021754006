// The keyboard rules: the focus rests only on the two buttons beyond the
// window's edge, and Space and Enter click them.
#include "window_fixture.h"

namespace {

using game::Ball;

// Sends keys to the main window and reads the effect from the focused widget, the board and the
// pictures. Each test counts on the focus starting on check, where one focus key leads to win and
// a second leads back. Loops that move to win therefore end with another Tab, or the next pass
// would press its keys on the wrong button.
class Keyboard : public WindowTest {};

TEST_F(Keyboard, EveryFocusKeyTogglesBetweenCheckAndWin) {
    for (int k :
         {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(QKeySequence(k).toString().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), Form1->check);
        key(k);
        EXPECT_EQ(QApplication::focusWidget(), Form1->win);
        key(k);
        EXPECT_EQ(QApplication::focusWidget(), Form1->check);
    }
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Form1->win);
}

TEST_F(Keyboard, SpaceOrEnterOnCheckRunsTheWinCheck) {
    for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        key(k);
        EXPECT_EQ(Form1->board(), game::Board{}) << "no line, no change";
    }
    play(games::quickWin);
    const game::Board won = Form1->board();
    // The focus is still on check, as dropping balls with the mouse does not move it.
    key(Qt::Key_Space); // finds the winning line again and dims nothing more
    EXPECT_EQ(Form1->board(), won);
    expectPicturesMatchBoard();
}

TEST_F(Keyboard, SpaceOrEnterOnWinRunsTheEndOfGameDisplay) {
    for (int k : {Qt::Key_Space, Qt::Key_Return}) {
        // The second pass needs this click: the first one left a dead board, and the two drops
        // must land in an empty column 1 again, as rows 1 and 2.
        click(centreOf(Form1->Image18));
        clickColumn(1);
        clickColumn(1);
        key(Qt::Key_Tab);
        key(k);
        EXPECT_TRUE(shown(ball(Ball::dim1, 1, 1)));
        EXPECT_TRUE(shown(ball(Ball::dim2, 1, 2)));
        EXPECT_FALSE(shown(Form1->spieler1));
        EXPECT_FALSE(shown(Form1->spieler2));
        expectPicturesMatchBoard();
        clickColumn(3);
        // Columns count from 1 in clickColumn but from 0 in columnFill, so column 3 is index 2.
        EXPECT_EQ(Form1->board().columnFill[2], 0) << "the board is dead";
        key(Qt::Key_Tab);
    }
}

TEST_F(Keyboard, SpaceClicksOnReleaseAndEnterOnPress) {
    key(Qt::Key_Tab);
    clickColumn(1);
    QTest::keyPress(window(), Qt::Key_Space);
    EXPECT_TRUE(shown(Form1->spieler2)) << "not yet";
    QTest::keyRelease(window(), Qt::Key_Space);
    EXPECT_FALSE(shown(Form1->spieler2));

    // Puts a player's picture back for Enter to hide; the focus stays on win, so no Tab is needed.
    click(centreOf(Form1->Image18));
    QTest::keyPress(window(), Qt::Key_Return);
    EXPECT_FALSE(shown(Form1->spieler1));
    QTest::keyRelease(window(), Qt::Key_Return);
}

TEST_F(Keyboard, EscapeAndOtherKeysDoNothing) {
    // With a ball on the board, a key that wrongly clicked win would dim it and so change the
    // board.
    clickColumn(4);
    const game::Board board = Form1->board();
    for (int k : {Qt::Key_Escape, Qt::Key_A, Qt::Key_1, Qt::Key_F1, Qt::Key_Delete}) {
        key(k);
        key(Qt::Key_Tab);
        key(k);
        key(Qt::Key_Tab);
    }
    EXPECT_EQ(Form1->board(), board);
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(Keyboard, TheFocusSurvivesADialog) {
    for (Picture* command : {Form1->Image21, Form1->Image20}) {
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Form1->win);
        EXPECT_EQ(clickOpening(centreOf(command)), dialogOf(command));
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
        EXPECT_EQ(QApplication::focusWidget(), Form1->win);
        key(Qt::Key_Tab);
    }
    // After two Tabs in each pass the focus is on check, so the first Return leaves the ball
    // undimmed and the one after the next Tab dims it.
    clickColumn(6);
    key(Qt::Key_Return);
    EXPECT_EQ(Form1->board().columnFill[5], 1) << "Enter ran the win check, nothing more";
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_TRUE(shown(ball(Ball::dim1, 6, 1)));
}

} // namespace
