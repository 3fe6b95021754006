#include "processlimits.h"

#include <QString>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>

namespace {

// The file descriptors that the game opens itself at the most, with a
// screen reader listening and both dialogs shown, beyond those it is given
// (with fewer, the toolkit cannot load its picture readers, and says so).
constexpr rlim_t filesNeeded = 7;
// The address space it needs, in kB: it plays in 120 MB; the rest is room
// for what a desktop adds (a screen reader, the locale, fonts).
constexpr rlim_t addressSpaceNeeded = 160 * 1024;

void say(const char* line) {
    std::fprintf(stderr, "zarvel: %s\n", line);
}

// How many of the descriptors below `limit` are open already.
rlim_t openBelow(rlim_t limit) {
    DIR* all = opendir("/proc/self/fd");
    if (!all)
        return 3;
    rlim_t open = 0;
    while (const dirent* entry = readdir(all)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && end != entry->d_name && fd != dirfd(all) && rlim_t(fd) < limit)
            ++open;
    }
    closedir(all);
    return open;
}

} // namespace

std::optional<int> refuseLimitsTooTight() {
    char line[160];
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const rlim_t needed = openBelow(files.rlim_cur) + filesNeeded;
        if (files.rlim_cur < needed) {
            std::snprintf(line, sizeof line,
                          "cannot start: at most %llu files may be open (ulimit -n), "
                          "the game needs %llu",
                          static_cast<unsigned long long>(files.rlim_cur),
                          static_cast<unsigned long long>(needed));
            say(line);
            return 1;
        }
    }
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
        space.rlim_cur / 1024 < addressSpaceNeeded) {
        std::snprintf(line, sizeof line,
                      "cannot start: the address space is limited to %llu kB (ulimit -v), "
                      "the game needs %llu kB",
                      static_cast<unsigned long long>(space.rlim_cur / 1024),
                      static_cast<unsigned long long>(addressSpaceNeeded));
        say(line);
        return 1;
    }
    // Each further arena of the allocator holds 64 MB of address space for
    // a thread that allocates little; under a limit, the X server's shared
    // pictures would then find none left.
    if (space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
    return std::nullopt;
}

namespace {

bool threadFailed = false;

// The toolkit says only this when a thread cannot be started.
void threadMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("QThread::start")))
        threadFailed = true;
}

// Whether one more thread can start now. The toolkit starts one later, to
// talk to the session bus, and waits for ever for one that could not start.
bool aThreadCanStart() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

std::optional<int> startTheDrawingThread() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    const QtMessageHandler previous = qInstallMessageHandler(threadMessages);
    // A thread that cannot be made is told of at once; one that was made
    // needs no waiting for.
    pool->start([] {});
    qInstallMessageHandler(previous);
    if (!threadFailed && aThreadCanStart())
        return std::nullopt;
    // The toolkit would wait at the end for the thread it thinks it started.
    say("cannot start: no thread can be started (ulimit -v or ulimit -u too low)");
    std::fflush(stderr);
    std::_Exit(1);
}
