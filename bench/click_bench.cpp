// A click in the window on the offscreen platform: press and release on a
// column, sent to the window, handled and painted. Time per click, and the
// area repainted per click against the area whose pictures really changed.
#include "app/Unit1.h"
#include "app/startup.h"
#include "support/games.h"
#include "support/layout.h"
#include "table.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QWindow>

namespace {

long long areaOf(const QRegion& region) {
    long long area = 0;
    for (const QRect& r : region)
        area += (long long)r.width() * r.height();
    return area;
}

// Adds up the area of every paint event in the program, and apart from it the
// area of those sent to the column click areas, which paint nothing.
class PaintArea : public QObject {
  public:
    long long area = 0, clickAreas = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        const long long a = areaOf(static_cast<QPaintEvent*>(event)->region());
        area += a;
        if (receiver->objectName().startsWith("Image1") && receiver->objectName().size() == 7 &&
            receiver->objectName() < "Image18")
            clickAreas += a;
        return false;
    }
};

std::vector<QWidget*> pictures() {
    std::vector<QWidget*> all;
    for (QObject* child : Form1->children())
        if (auto* w = qobject_cast<Picture*>(child))
            all.push_back(w);
    return all;
}

std::vector<bool> shownNow(const std::vector<QWidget*>& all) {
    std::vector<bool> shown;
    for (QWidget* w : all)
        shown.push_back(!w->isHidden());
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpForAllWindows();
    createWindows();
    showMainWindow();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    // The hidden ball pictures are made just after the first frame.
    if (!QTest::qWaitFor([] { return pictures().size() == 215; }))
        return 1;
    PaintArea paints;
    app.installEventFilter(&paints);
    const std::vector<QWidget*> all = pictures();

    const std::vector<std::vector<int>> games = {
        games::drawn,                // full board
        games::quickWin,             // a quick win
        {4, 5, 4, 5, 3, 3, 2, 6, 1}, // across
    };
    const int rounds = 200;
    long long clicks = 0, painted = 0, paintedByClickAreas = 0, changed = 0;
    double nanoseconds = 0;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& game : games) {
            for (int column : game) {
                const std::vector<bool> before = shownNow(all);
                paints.area = paints.clickAreas = 0;
                timer.start();
                QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                                  layout::inColumn(column));
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents(); // the repaint
                nanoseconds += timer.nsecsElapsed();
                const std::vector<bool> after = shownNow(all);
                QRegion changedRegion; // a cell whose ball turns dim changes once
                for (size_t i = 0; i < all.size(); ++i)
                    if (before[i] != after[i])
                        changedRegion += all[i]->geometry();
                changed += areaOf(changedRegion);
                painted += paints.area;
                paintedByClickAreas += paints.clickAreas;
                ++clicks;
            }
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                              Form1->Image18->geometry().center());
            QApplication::processEvents();
        }
    }
    row("click in the window, handled and painted", "-",
        show(nanoseconds / clicks / 1000.0, 1) + " us", "-", "< 1000 us");
    row("area repainted per click (px)", "-",
        show(double(painted) / clicks, 0) + " for " + show(double(changed) / clicks, 0) +
            " changed",
        ratio(double(painted), double(changed)), "<= 1.5x");
    const double drawn = double(painted - paintedByClickAreas);
    row("  of it drawn, without the empty click areas (px)", "-", show(drawn / clicks, 0),
        ratio(drawn, double(changed)), "<= 1.5x");
    destroyWindows();
    return 0;
}
