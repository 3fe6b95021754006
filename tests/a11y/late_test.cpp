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
    bool activated; // of a state change
};
std::vector<Told> told;

// Whether the bridge was told of this, and, with `activated`, of an activation.
bool wasTold(QAccessible::Event type, QObject* object, bool activated = false) {
    for (const Told& event : told)
        if (event.type == type && event.object == object && (event.activated || !activated))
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
        const bool activated =
            event->type() == QAccessible::StateChanged &&
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active;
        told.push_back({event->type(), event->object(), activated});
    });
    QAccessible::setActive(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return wasTold(QAccessible::Focus, Form1->check); }))
        << "the focus on check was not told again";
    EXPECT_TRUE(wasTold(QAccessible::StateChanged, Form1, true)) << "nor the window's activation";
    QAccessible::installUpdateHandler(nullptr);
    destroyWindows();
}

} // namespace
