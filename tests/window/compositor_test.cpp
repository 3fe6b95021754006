// What the game learns of a Wayland compositor before the toolkit starts: the
// program listening on its socket, told by the kernel alone; the ways of the
// compositors it knows by name; and the globals a compositor offers, read
// from answers written before the game asks, so that nothing is left to how
// fast a peer answers.
#include "platform/compositor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A program that listens on a socket of its own under the given name and
// never accepts, as a compositor stopped or too busy to answer does.
struct Listener {
    std::string path;
    pid_t pid = -1;
    int hold = -1; // its end closes when the test ends, and so does it

    explicit Listener(const char* name) {
        const char* temporary = std::getenv("TMPDIR");
        std::string folder = std::string(temporary ? temporary : "/tmp") + "/compositor.XXXXXX";
        path = std::string(mkdtemp(folder.data())) + "/wayland-0";
        int ready[2], held[2];
        if (pipe(ready) != 0 || pipe(held) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_NAME, name);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(fd, 4) != 0)
                _exit(1);
            close(ready[0]);
            close(ready[1]); // listening now
            close(held[1]);
            char byte;
            while (read(held[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(held[0]);
        hold = held[1];
        char byte;
        while (read(ready[0], &byte, 1) > 0) {
        }
        close(ready[0]);
    }
    ~Listener() {
        close(hold);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        unlink(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
};

TEST(Compositor, TheProgramListeningOnTheSocketIsKnownWithoutAWordExchanged) {
    for (const char* name : {"sway", "kwin_wayland_wr", "python3"}) {
        SCOPED_TRACE(name);
        const Listener listener(name);
        ASSERT_GT(listener.pid, 0);
        const int fd = compositor::connectTo(listener.path, false);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(compositor::programListeningOn(fd), name);
        close(fd);
    }
}

// A compositor that accepts no connection while clients keep coming fills
// its queue; the kernel then has a blocking connect wait until it accepts.
TEST(Compositor, AListenerWithAFullQueueDoesNotHoldTheGameUp) {
    const Listener listener("sway");
    ASSERT_GT(listener.pid, 0);
    std::vector<int> queued;
    for (;;) {
        const int fd = compositor::connectTo(listener.path, false);
        if (fd < 0) {
            EXPECT_EQ(errno, EAGAIN);
            break;
        }
        queued.push_back(fd);
        ASSERT_LT(queued.size(), 64u) << "the queue of 4 never filled";
    }
    EXPECT_GE(queued.size(), 4u);
    for (const int fd : queued)
        close(fd);
}

TEST(Compositor, TheCompositorsTheGameWasTriedUnderAreKnownByTheirPrograms) {
    struct Case {
        const char* name;
        std::optional<compositor::Ways> ways;
    };
    const Case cases[] = {
        {"sway", compositor::Ways{true, true}},
        {"kwin_wayland", compositor::Ways{true, false}},
        {"kwin_wayland_wr", compositor::Ways{true, false}}, // its wrapper, cut to 15
        {"mutter", compositor::Ways{false, false}},
        {"gnome-shell", compositor::Ways{false, false}},
        {"weston", compositor::Ways{false, false}},
        {"swaybg", std::nullopt}, // sway's background, not sway
        {"python3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ways = compositor::waysOfProgram(c.name);
        ASSERT_EQ(ways.has_value(), c.ways.has_value());
        if (ways) {
            EXPECT_EQ(ways->framesItself, c.ways->framesItself);
            EXPECT_EQ(ways->placesAsOnX11, c.ways->placesAsOnX11);
        }
    }
}

void put32(std::string& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}

// A global told by the registry (object 2): name, interface, version.
std::string global(std::uint32_t name, const std::string& interface) {
    std::string arguments;
    put32(arguments, name);
    put32(arguments, std::uint32_t(interface.size() + 1));
    arguments += interface;
    arguments.append(4 - interface.size() % 4, '\0'); // the terminator, padded to 4
    put32(arguments, 1);
    std::string message;
    put32(message, 2);
    put32(message, std::uint32_t(8 + arguments.size()) << 16);
    return message + arguments;
}

// A global whose interface is the null string: length 0, no bytes.
std::string nullGlobal(std::uint32_t name) {
    std::string arguments;
    put32(arguments, name);
    put32(arguments, 0);
    put32(arguments, 1);
    std::string message;
    put32(message, 2);
    put32(message, std::uint32_t(8 + arguments.size()) << 16);
    return message + arguments;
}

// The sync's callback (object 3) done.
std::string done() {
    std::string message;
    put32(message, 3);
    put32(message, 12u << 16);
    put32(message, 7);
    return message;
}

TEST(Compositor, TheGlobalsOfferedAreHeardInOneRoundTrip) {
    const std::string swayLike = global(1, "wl_compositor") +
                                 global(2, "zxdg_decoration_manager_v1") + global(3, "xdg_wm_base");
    const std::string garbled = [] {
        std::string message;
        put32(message, 2);
        put32(message, 6u << 16); // shorter than a header: not Wayland
        return message + "ab";
    }();
    const std::string overlong = [] {
        std::string message;
        put32(message, 2);
        put32(message, 20u << 16);
        put32(message, 1);
        put32(message, 5); // five bytes with the terminator: one past the message
        return message + "abcd";
    }();
    struct Case {
        const char* what;
        std::string answer;
        std::optional<std::vector<std::string>> heard;
    };
    const Case cases[] = {
        {"whole", swayLike + done(),
         std::vector<std::string>{"wl_compositor", "zxdg_decoration_manager_v1", "xdg_wm_base"}},
        {"none offered", done(), std::vector<std::string>{}},
        {"a null interface passed over",
         nullGlobal(1) + global(2, "zxdg_decoration_manager_v1") + nullGlobal(3) + done(),
         std::vector<std::string>{"zxdg_decoration_manager_v1"}},
        {"an interface longer than its message passed over",
         overlong + global(2, "xdg_wm_base") + done(), std::vector<std::string>{"xdg_wm_base"}},
        {"no answer", "", std::nullopt},
        {"the sync unanswered", swayLike, std::nullopt},
        {"cut in a message", (swayLike + done()).substr(0, 30), std::nullopt},
        {"not Wayland", garbled + done(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        // Written before the game asks: a peer that answers at once.
        ASSERT_EQ(write(ends[1], c.answer.data(), c.answer.size()), ssize_t(c.answer.size()));
        EXPECT_EQ(compositor::globalsOffered(ends[0], 2ms), c.heard);
        // What was asked: the registry as object 2, then a sync as object 3.
        std::string asked(24, '\0');
        ASSERT_EQ(read(ends[1], asked.data(), asked.size()), 24);
        std::string meant;
        for (const std::uint32_t opcode : {1u, 0u}) {
            put32(meant, 1);
            put32(meant, 12u << 16 | opcode);
            put32(meant, opcode == 1 ? 2 : 3);
        }
        EXPECT_EQ(asked, meant);
        close(ends[0]);
        close(ends[1]);
    }
}

TEST(Compositor, TheGlobalsTellWhetherTheCompositorFramesAndPlacesAsOnX11) {
    struct Case {
        std::vector<std::string> globals;
        bool framesItself, placesAsOnX11;
    };
    const Case cases[] = {
        {{"wl_compositor", "zxdg_decoration_manager_v1"}, true, true},
        {{"zxdg_decoration_manager_v1", "org_kde_plasma_shell"}, true, false},
        {{"wl_compositor", "xdg_wm_base"}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        const auto ways = compositor::waysOfGlobals(c.globals);
        EXPECT_EQ(ways.framesItself, c.framesItself) << ::testing::PrintToString(c.globals);
        EXPECT_EQ(ways.placesAsOnX11, c.placesAsOnX11) << ::testing::PrintToString(c.globals);
    }
}

} // namespace
