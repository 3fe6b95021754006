// The program as a process: how it ends, and how it fails without a display.
#include "app/processlimits.h"
#include "support/memory.h"
#include "window_fixture.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Plays a few moves, then quits the way `quit` says; the child's exit status
// is what the event loop returned.
void playThenQuit(std::function<void()> quit) {
    createWindows();
    showMainWindow();
    QTimer::singleShot(0, [quit] {
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, {40, 224});
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, {96, 224});
        quit();
    });
    QTimer::singleShot(10000, [] { qApp->exit(7); }); // if quitting failed
    const int status = qApp->exec();
    destroyWindows();
    std::exit(status);
}

// Closing down frees all three windows and forgets them: nothing can reach a
// window that is gone, and a new set can be made afterwards.
TEST(Process, TheWindowsAreFreedAndForgottenAtTheEnd) {
    createWindows();
    showMainWindow();
    const QPointer<QWidget> main = Form1, help = Form2, info = Form3;
    destroyWindows();
    EXPECT_TRUE(main.isNull() && help.isNull() && info.isNull());
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(Form3, nullptr);
}

TEST(Process, QuitsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playThenQuit([] {
                    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                                      Form1->Image19->geometry().center());
                }),
                ::testing::ExitedWithCode(0), "")
        << "Beenden";
    EXPECT_EXIT(playThenQuit([] { Form1->close(); }), ::testing::ExitedWithCode(0), "")
        << "the close box";
}

struct Outcome {
    int status;
    QProcess::ExitStatus how;
    QString errors;
};

Outcome runGame(const QProcessEnvironment& environment) {
    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(ZARVEL_BINARY, {});
    game.waitForFinished(30000);
    return {game.exitCode(), game.exitStatus(),
            QString::fromLocal8Bit(game.readAllStandardError())};
}

// Whatever stops the program from opening a window, it says what failed, in
// one line, and ends with status 1.
TEST(Process, WithoutADisplaySaysWhyInOneLineAndExitsWithOne) {
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        base.remove(name);
    const struct {
        const char* what;
        std::vector<std::pair<QString, QString>> set;
        QString says;
        QString doesNotSay;
    } cases[] = {
        {"no display at all", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set", "plugin"},
        {"no server there", {{"DISPLAY", ":4093"}}, "cannot open the display \":4093\"", "plugin"},
        {"no such platform plugin", // the display was never tried
         {{"DISPLAY", ":4093"}, {"QT_QPA_PLATFORM", "nosuchplugin"}},
         "\"nosuchplugin\"",
         "display"},
        // The toolkit's debugging output comes first then; the reason is still
        // its first warning.
        {"no server there, plugin debugging on",
         {{"DISPLAY", ":4093"}, {"QT_DEBUG_PLUGINS", "1"}},
         "cannot open the display \":4093\"",
         "plugin"},
        // A list of platforms to try, as desktops set it: the first one's reason.
        {"two platforms, neither to be had",
         {{"DISPLAY", ":4093"}, {"QT_QPA_PLATFORM", "nosuchplugin;alsonot"}},
         "\"nosuchplugin\"",
         "alsonot"},
        {"no such platform plugin, plugin debugging on",
         {{"DISPLAY", ":4093"}, {"QT_QPA_PLATFORM", "nosuchplugin"}, {"QT_DEBUG_PLUGINS", "1"}},
         "\"nosuchplugin\"",
         "display"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment = base;
        for (const auto& [name, value] : c.set)
            environment.insert(name, value);
        const Outcome run = runGame(environment);
        EXPECT_EQ(run.how, QProcess::NormalExit) << c.what << ": no abort, no core dump";
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.errors.count('\n'), 1) << c.what << ": " << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.startsWith("zarvel: ")) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(c.says)) << c.what << ": " << qPrintable(run.errors);
        EXPECT_FALSE(run.errors.contains(c.doesNotSay)) << c.what << ": " << qPrintable(run.errors);
    }
}

// The sanitizers' allocator takes the place of the one the game caps, and
// holds address space of its own for each thread.
#ifndef __SANITIZE_ADDRESS__
// The process's address space, in kB.
long addressSpaceKb() {
    return memory::kilobytes("/proc/self/status", "VmSize");
}

// The allocator's arenas, each a heap of its own in what it reports.
int arenas() {
    char* report = nullptr;
    size_t size = 0;
    FILE* into = open_memstream(&report, &size);
    malloc_info(0, into);
    std::fclose(into);
    int count = 0;
    for (const char* at = report; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(report);
    return count;
}

// In a child: the limits checked under a limit of address space, then a
// thread that allocates, ending with what went wrong: 2 refused, 3 arenas
// there already (one of them could be handed on, and nothing would be seen),
// 4 more taken than the thread's stack.
[[noreturn]] void startAThreadUnderALimit() {
    const rlim_t limit = rlim_t(8) << 30;
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    if (refuseLimitsTooTight())
        std::_Exit(2);
    if (arenas() != 1)
        std::_Exit(3);
    pthread_attr_t defaults;
    size_t stack = 0;
    pthread_getattr_default_np(&defaults);
    pthread_attr_getstacksize(&defaults, &stack);
    pthread_attr_destroy(&defaults);
    const long before = addressSpaceKb();
    long taken = 0;
    std::thread([&] {
        void* block = std::malloc(100);
        taken = addressSpaceKb() - before;
        std::free(block);
    }).join();
    const long allowed = long(stack / 1024) + 16 * 1024;
    std::fprintf(stderr, "a thread took %ld kB, %ld allowed\n", taken, allowed);
    std::_Exit(taken <= allowed ? 0 : 4);
}

// Under a limit of address space, a thread that allocates takes no more of it
// than its stack: an arena of the allocator's own for it would hold 64 MB,
// room that the X server's shared pictures need later.
TEST(Process, UnderALimitOfAddressSpaceAThreadTakesOnlyItsStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startAThreadUnderALimit(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
