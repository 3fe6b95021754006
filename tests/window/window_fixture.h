// A fresh set of the program's windows for every test, shown on the offscreen
// platform, with helpers that send input to the window so that it is
// hit-tested as a real click or key press would be.
#pragma once

#include "app/Unit1.h"
#include "app/startup.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "support/boardtext.h"
#include "support/games.h"
#include "support/layout.h"
#include "widgets/picture.h"
#include "widgets/pushbutton.h"
#include "widgets/readonlytext.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

// Sends `input` and returns the dialog that it opened, or nullptr if it
// opened none. `whileOpen` runs inside the dialog's own event loop once the
// dialog has the focus; then every dialog still open is closed, so that the
// input returns to the caller.
inline QWidget* openedBy(const std::function<void()>& input,
                         const std::function<void()>& whileOpen = {}) {
    QWidget* opened = nullptr;
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        opened = QApplication::activeModalWidget();
        if (!opened)
            return; // the input opened nothing, or has not yet
        if (whileOpen) {
            EXPECT_TRUE(QTest::qWaitFor([opened] {
                return QApplication::focusWidget() &&
                       QApplication::focusWidget()->window() == opened;
            })) << "the dialog never took the focus";
            whileOpen();
        }
        for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)})
            if (dialog->isVisible())
                dialog->close();
    });
    watch.start(0);
    input();
    return opened;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        createWindows();
        showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        // The program makes the dialogs' controls at their first opening; the
        // tests look at them before that.
        Form2->ensureControls();
        Form3->ensureControls();
    }
    void TearDown() override { destroyWindows(); }

    static QWindow* window() { return Form1->windowHandle(); }

    static void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window(), button, {}, at);
    }
    static void doubleClick(QPoint at) { QTest::mouseDClick(window(), Qt::LeftButton, {}, at); }
    static void press(QPoint at) { QTest::mousePress(window(), Qt::LeftButton, {}, at); }
    static void release(QPoint at) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at); }
    // A point in the middle of a column's click area, level with row 3.
    static QPoint inColumn(int column) { return layout::inColumn(column); }
    static void clickColumn(int column) { click(inColumn(column)); }
    static void play(const std::vector<int>& columns) {
        for (int column : columns)
            clickColumn(column);
    }
    static QPoint centreOf(QWidget* w) { return w->geometry().center(); }

    static void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window(), Qt::Key(key), modifiers);
    }

    // The dialog that a command picture opens.
    static QWidget* dialogOf(const Picture* command) {
        return command == Form1->Image21 ? static_cast<QWidget*>(Form2) : Form3;
    }

    static Picture* picture(const char* name) { return Form1->findChild<Picture*>(name); }
    static bool shown(QWidget* w) { return w->isVisibleTo(Form1); }
    static Picture* ball(game::Ball ball, int column, int row) {
        return Form1->ballPicture(ball, {column, row});
    }

    // Clicks at `at` and returns the dialog that the click opened, or nullptr
    // if it opened none; `whileOpen` runs inside that dialog's own event loop.
    static QWidget* clickOpening(QPoint at, std::function<void()> whileOpen = {}) {
        return openedBy([at] { click(at); }, std::move(whileOpen));
    }
    // Every picture shows exactly what the board state says.
    static void expectPicturesMatchBoard() {
        const game::Board& board = Form1->board();
        const game::Ball kinds[] = {game::Ball::dim1, game::Ball::dim2, game::Ball::bright1,
                                    game::Ball::bright2};
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 6; ++row)
                for (game::Ball kind : kinds)
                    EXPECT_EQ(shown(ball(kind, column, row)), board.ball({column, row}) == kind)
                        << qPrintable(ball(kind, column, row)->objectName());
        EXPECT_EQ(shown(Form1->spieler1), board.indicator1Shown);
        EXPECT_EQ(shown(Form1->spieler2), board.indicator2Shown);
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(Form1->columnArea(column)->isEnabled(), board.columnsEnabled);
    }
};
