// Standard output that fails in every way it can: a full disk, written
// through the C library's buffer or straight on; a pipe whose reader has gone;
// a terminal that has hung up; no output at all. `--help` and `--version` then
// say on stderr that they could not answer, in one line, and end with status
// 1: never 0 in silence, never killed by a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Ended {
    int status = -1;    // the exit status, or -1
    int signal = 0;     // the signal that ended it, or 0
    std::string errors; // what it wrote on stderr
};

// Runs `argv` with `output` as its stdout (-1: none open) and the default
// reaction to every signal that this test process may have changed, as a
// shell started from a desktop gives it.
Ended runWithOutput(const std::vector<std::string>& argv, int output,
                    const std::vector<std::string>& environment = {}) {
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        dup2(errors[1], STDERR_FILENO);
        if (output >= 0)
            dup2(output, STDOUT_FILENO);
        else
            close(STDOUT_FILENO);
        for (const std::string& setting : environment) {
            const size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(errors[1]);
    Ended ended;
    char bytes[512];
    // A hang guard: the answer takes a millisecond.
    for (pollfd in{errors[0], POLLIN, 0}; poll(&in, 1, 20000) == 1;) {
        const ssize_t got = read(errors[0], bytes, sizeof bytes);
        if (got <= 0)
            break;
        ended.errors.append(bytes, size_t(got));
    }
    close(errors[0]);
    int status = 0;
    for (int tries = 0; waitpid(pid, &status, WNOHANG) == 0; ++tries) {
        if (tries == 2000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    if (WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        ended.signal = WTERMSIG(status);
    return ended;
}

// An output that fails, open as the descriptor it gives, for as long as the
// case runs.
struct FailingOutput {
    const char* what;
    std::function<int()> open; // the descriptor, or -1 for none
    std::vector<std::string> environment;
};

// The C library's buffer set from outside, as `stdbuf` sets it. A sanitizer
// build would refuse a library loaded before its own.
const std::string unbuffered = "LD_PRELOAD=/usr/libexec/coreutils/libstdbuf.so";
std::string sanitizerOptions() {
    const char* set = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (set ? std::string(set) + ":" : "") +
           "verify_asan_link_order=0";
}

int fullDisk() {
    return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
}

// A pipe whose reading end is closed: a write to it raises SIGPIPE.
int closedPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -2;
    close(ends[0]);
    return ends[1];
}

// A terminal whose other side has closed, as when its window is gone: every
// write to it fails with EIO.
int hungUpTerminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -2;
    const int terminal = ::open(ptsname(master), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    close(master);
    return terminal;
}

TEST(FailingOutput, AnAnswerThatCannotBeWrittenSaysSoAndEndsWithOne) {
    const FailingOutput outputs[] = {
        {"a full disk", fullDisk, {}},
        {"a full disk, written unbuffered",
         fullDisk,
         {unbuffered, sanitizerOptions(), "_STDBUF_O=0"}},
        {"a full disk, written by lines",
         fullDisk,
         {unbuffered, sanitizerOptions(), "_STDBUF_O=L"}},
        {"a pipe whose reader has gone", closedPipe, {}},
        {"a pipe whose reader has gone, written unbuffered",
         closedPipe,
         {unbuffered, sanitizerOptions(), "_STDBUF_O=0"}},
        {"a terminal that has hung up", hungUpTerminal, {}},
        {"no output open", [] { return -1; }, {}},
    };
    for (const char* argument : {"--help", "--version"}) {
        for (const FailingOutput& output : outputs) {
            SCOPED_TRACE(std::string(argument) + " into " + output.what);
            const int fd = output.open();
            ASSERT_NE(fd, -2) << "cannot make the output";
            const Ended ended = runWithOutput({ZARVEL_BINARY, argument}, fd, output.environment);
            if (fd >= 0)
                close(fd);
            EXPECT_EQ(ended.signal, 0) << "ended by a signal";
            EXPECT_EQ(ended.status, 1);
            EXPECT_EQ(ended.errors.rfind("zarvel: cannot write the answer: ", 0), 0u)
                << ended.errors;
            EXPECT_EQ(std::count(ended.errors.begin(), ended.errors.end(), '\n'), 1)
                << ended.errors;
        }
    }
}

} // namespace
