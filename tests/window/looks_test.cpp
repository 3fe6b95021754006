// How the windows look, pixel for pixel: each is compared with a reference
// picture taken of it at the same device pixel ratio. A difference is saved
// beside the build (build/looks/) for a look; after a change that is meant,
// the references are taken anew with
//   ZARVEL_TAKE_REFERENCES=1 QT_QPA_PLATFORM=offscreen [QT_SCALE_FACTOR=2]
//       build/tests/window_tests --gtest_filter='Looks.*'
#include "widgets/tabbednotebook.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

class Looks : public WindowTest {
  protected:
    // Compares the picture of `window` as it is now with its reference.
    static void expectLooksAsBefore(QWidget* window, const QString& name) {
        const QImage now = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString ratio = QString::number(qApp->devicePixelRatio());
        const QString file = QString("%1/%2@%3x.png").arg(LOOKS_REFERENCES, name, ratio);
        if (qEnvironmentVariableIsSet("ZARVEL_TAKE_REFERENCES")) {
            QDir().mkpath(LOOKS_REFERENCES);
            ASSERT_TRUE(now.save(file)) << qPrintable(file);
            return;
        }
        const QImage before = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(before.isNull()) << "no reference " << qPrintable(file);
        if (now == before)
            return;
        QDir().mkpath(LOOKS_DIFFERENCES);
        const QString saved = QString("%1/%2@%3x.png").arg(LOOKS_DIFFERENCES, name, ratio);
        now.save(saved);
        ADD_FAILURE() << qPrintable(name) << " looks different from " << qPrintable(file) << ": "
                      << differences(now, before) << "; now saved as " << qPrintable(saved);
    }

    static std::string differences(const QImage& now, const QImage& before) {
        if (now.size() != before.size())
            return QString("%1 x %2 instead of %3 x %4")
                .arg(now.width())
                .arg(now.height())
                .arg(before.width())
                .arg(before.height())
                .toStdString();
        int count = 0;
        QRect where;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != before.pixel(x, y))
                    ++count, where |= QRect(x, y, 1, 1);
        return QString("%1 pixels differ, within %2,%3 %4 x %5 (device pixels)")
            .arg(count)
            .arg(where.x())
            .arg(where.y())
            .arg(where.width())
            .arg(where.height())
            .toStdString();
    }
};

TEST_F(Looks, TheMainWindowAtStartAndAfterAWin) {
    ASSERT_TRUE(QTest::qWaitFor([] { return ball(game::Ball::dim1, 1, 1) != nullptr; }));
    expectLooksAsBefore(Form1, "main-window-at-start");
    for (int column : {1, 2, 1, 2, 1, 2, 3, 3, 1})
        clickColumn(column);
    expectLooksAsBefore(Form1, "main-window-won");
}

// Each page of the help dialog as it first shows, with the focus on OK.
TEST_F(Looks, TheHelpDialogOnEachPage) {
    const char* pages[] = {"help-spielverlauf", "help-bedienung", "help-rechte",
                           "help-molva-software"};
    for (int page = 0; page < 4; ++page) {
        Form2->TabbedNotebook1->setCurrentIndex(page);
        EXPECT_EQ(clickOpening(centreOf(Form1->Image21),
                               [&] { expectLooksAsBefore(Form2, pages[page]); }),
                  Form2);
    }
}

TEST_F(Looks, TheInfoDialog) {
    EXPECT_EQ(clickOpening(centreOf(Form1->Image20), [] { expectLooksAsBefore(Form3, "info"); }),
              Form3);
}

} // namespace
