// A screen reader whose bridge connects only after the game's window was
// activated (the toolkit connects to the accessibility bus asynchronously, so
// at start-up this is a race) still learns which window is active and which
// control has the focus.
#include "app/Unit1.h"
#include "app/startup.h"
#include "atspi.h"
#include "widgets/pushbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Told {
    QAccessible::Event type;
    QObject* object;
};
std::vector<Told> told;

bool wasTold(QAccessible::Event type, QObject* object) {
    for (const Told& event : told)
        if (event.type == type && event.object == object)
            return true;
    return false;
}

TEST(LateBridge, HearsOfTheActiveWindowAndTheFocusOnceItConnects) {
    connectToAccessibilityBus();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "a11y_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    setUpForAllWindows();
    createWindows();
    showMainWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QApplication::activeWindow() == Form1 && QAccessible::isActive(); }, 20000))
        << "the window was never activated with the bridge connected";

    // What the bridge would send on, from here; then the bridge comes (again).
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        told.push_back({event->type(), event->object()});
    });
    QAccessible::setActive(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return wasTold(QAccessible::Focus, Form1->check); }))
        << "the focus on check was not told again";
    EXPECT_TRUE(wasTold(QAccessible::StateChanged, Form1)) << "nor the window's activation";
    QAccessible::installUpdateHandler(nullptr);
    destroyWindows();
}

} // namespace
