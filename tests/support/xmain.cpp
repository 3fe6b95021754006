#include "xmain.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

XSession* session = nullptr;

bool eventually(const std::function<bool()>& done, double seconds) {
    return QTest::qWaitFor(done, int(seconds * 1000));
}

int runInXSession(int argc, char** argv, const std::function<int()>& tests) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    auto x = std::make_unique<XSession>();
    session = x.get();
    setenv("DISPLAY", x->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return tests();
}
