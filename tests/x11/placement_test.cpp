// Where the windows first appear under a real window manager, which places
// new windows at the top left unless the program says otherwise. The frames
// are read as the window manager reports them.
#include "app/Unit1.h"
#include "app/startup.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "support/xsession.h"
#include "widgets/placement.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

extern XSession* session;

namespace {

const QRect screen{0, 0, 1280, 1024};

// Waits for the window manager to show a window of this title, handling this
// process's own events meanwhile: the window is this process's.
bool shownAs(const std::string& title, XWindow& window, double seconds = 10) {
    for (QDeadlineTimer deadline(int(seconds * 1000)); !deadline.hasExpired();) {
        QTest::qWait(10); // waiting sends the toolkit's requests to the server
        if (findWindow(*session, title, window, 0.02))
            return true;
    }
    return false;
}

bool centred(const XWindow& window) {
    const QRect frame = window.frameRect();
    return frame.topLeft() == centredFramePosition(screen, frame.size());
}

class Placement : public ::testing::Test {
  protected:
    void SetUp() override { createWindows(); }
    void TearDown() override {
        session->resumeWindowManager();
        destroyWindows();
    }
};

// The window manager tells the frame before the window is mapped, so each
// window asks for the place where its frame will be centred before it is first
// shown (the frame's corner, north-west gravity), and is framed there.
TEST_F(Placement, EachWindowIsCentredWithItsFrameBeforeItIsFirstShown) {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Form3)}) {
        SCOPED_TRACE(qPrintable(window->objectName()));
        if (window == Form1) {
            showMainWindow();
        } else {
            placeForShowing(window, Form1);
            window->show();
        }
        XWindow shown;
        ASSERT_TRUE(shownAs(window->windowTitle().toStdString(), shown));
        EXPECT_TRUE(centred(shown))
            << "frame at " << shown.frameRect().x() << "," << shown.frameRect().y();
        const std::string hints = session->x({"xprop", "-id", shown.id, "WM_NORMAL_HINTS"});
        const QPoint frame = shown.frameRect().topLeft();
        EXPECT_NE(hints.find("user specified location: " + std::to_string(frame.x()) + ", " +
                             std::to_string(frame.y())),
                  std::string::npos)
            << hints;
        EXPECT_NE(hints.find("window gravity: NorthWest"), std::string::npos) << hints;
        window->hide();
        QTest::qWait(10);
        ASSERT_TRUE(windowGone(*session, window->windowTitle().toStdString()));
    }
}

// A window manager that does not answer in time: the window is placed as if
// it had no frame, and centred again once it has been painted and framed.
TEST_F(Placement, AWindowWhoseFrameComesLateIsCentredOnceFramed) {
    session->pauseWindowManager();
    placeForShowing(Form3);
    session->resumeWindowManager();
    Form3->show();
    XWindow shown;
    bool ok = false;
    for (QDeadlineTimer deadline(20000); !ok && !deadline.hasExpired();)
        ok = shownAs("INFO", shown, 0.05) && centred(shown);
    EXPECT_TRUE(ok) << "frame at " << shown.frameRect().x() << "," << shown.frameRect().y();
    // And it shows its contents: "Version 1.01" in white at the top.
    bool painted = false;
    for (QDeadlineTimer deadline(5000); !painted && !deadline.hasExpired();) {
        QTest::qWait(20);
        const QImage top = session->screenshot().copy(shown.client).copy(100, 8, 80, 13);
        int white = 0;
        for (int y = 0; y < top.height(); ++y)
            for (int x = 0; x < top.width(); ++x)
                white += qGray(top.pixel(x, y)) > 200;
        painted = white > 20;
    }
    EXPECT_TRUE(painted) << "the dialog's contents were never painted";
}

// Another client has put a malformed frame on the window (a single value)
// before the window manager, slow to answer, told the real one: it is taken
// for no frame, and the window is centred once it is framed.
TEST_F(Placement, AMalformedFrameIsTakenForNone) {
    session->pauseWindowManager();
    session->x({"xprop", "-id", std::to_string(Form1->winId()), "-f", "_NET_FRAME_EXTENTS", "32c",
                "-set", "_NET_FRAME_EXTENTS", "200"});
    showMainWindow();
    session->resumeWindowManager();
    XWindow shown;
    bool ok = false;
    for (QDeadlineTimer deadline(20000); !ok && !deadline.hasExpired();)
        ok = shownAs(Form1->windowTitle().toStdString(), shown, 0.05) && centred(shown);
    EXPECT_TRUE(ok) << "frame at " << shown.frameRect().x() << "," << shown.frameRect().y();
}

// With a window manager that answers late, the main window still paints
// itself, and so makes its ball pictures after its first frame.
TEST_F(Placement, AMainWindowFramedLateMakesItsBallPictures) {
    session->pauseWindowManager();
    showMainWindow();
    session->resumeWindowManager();
    const auto controls = [] {
        int count = 0;
        for (QObject* child : Form1->children())
            count += child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow();
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return controls() == 217; }, 20000))
        << controls() << " controls";
}

} // namespace
