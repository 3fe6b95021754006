#include "compositor.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace compositor {

int connectTo(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    // Not blocking: a listener whose queue of connections is full, for it
    // accepts none, would keep a blocking connect waiting for ever.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string programListeningOn(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return {};
    // The command is readable whoever runs the compositor (the program's
    // file is not, for another user's process without the right to trace it).
    const std::string path = "/proc/" + std::to_string(peer.pid) + "/comm";
    const int comm = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (comm < 0)
        return {};
    char name[32];
    const ssize_t got = read(comm, name, sizeof name);
    close(comm);
    if (got <= 0)
        return {};
    std::string program(name, size_t(got));
    if (program.back() == '\n')
        program.pop_back();
    return program;
}

std::optional<Ways> waysOfProgram(std::string_view name) {
    // As each was seen to serve the game natively: sway and kwin draw the
    // frame of a Wayland window themselves; only sway also places the game's
    // windows natively as on its X server, while kwin puts the dialogs
    // elsewhere than asked. mutter (and GNOME's shell, built on it) and
    // weston draw no frame for a Wayland window. kwin's socket may be made by
    // its wrapper, whose name the kernel cuts to 15 characters.
    struct Known {
        std::string_view name;
        bool prefix;
        Ways ways;
    };
    static constexpr Known known[] = {
        {"sway", false, {true, true}},     {"kwin_wayland", true, {true, false}},
        {"mutter", false, {false, false}}, {"gnome-shell", false, {false, false}},
        {"weston", false, {false, false}},
    };
    for (const Known& program : known)
        if (program.prefix ? name.substr(0, program.name.size()) == program.name
                           : name == program.name)
            return program.ways;
    return std::nullopt;
}

namespace {

bool offers(const std::vector<std::string>& globals, std::string_view prefix) {
    for (const std::string& global : globals)
        if (std::string_view(global).substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

void put32(std::string& message, std::uint32_t value) {
    message.append(reinterpret_cast<const char*>(&value), 4); // the host's byte order
}

} // namespace

Ways waysOfGlobals(const std::vector<std::string>& globals) {
    // kwin is known among those that draw the frame by its plasma shell.
    const bool framesItself = offers(globals, "zxdg_decoration_manager_v1");
    return {framesItself, framesItself && !offers(globals, "org_kde_plasma_shell")};
}

std::optional<std::vector<std::string>> globalsOffered(int fd, std::chrono::microseconds wait) {
    // wl_display (object 1): get_registry as object 2, then sync as object 3.
    std::string ask;
    for (const std::uint32_t opcode : {1u, 0u}) {
        put32(ask, 1);
        put32(ask, 12u << 16 | opcode);
        put32(ask, opcode == 1 ? 2 : 3);
    }
    if (send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) != ssize_t(ask.size()))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string heard;
    std::vector<std::string> found;
    for (;;) {
        const auto left = std::max(std::chrono::nanoseconds(0),
                                   std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       deadline - std::chrono::steady_clock::now()));
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd ready{fd, POLLIN, 0};
        char bytes[4096];
        ssize_t got = 0;
        if (ppoll(&ready, 1, &timeout, nullptr) != 1 || (got = read(fd, bytes, sizeof bytes)) <= 0)
            return std::nullopt;
        heard.append(bytes, size_t(got));
        // Whole messages: object, size and opcode, then the arguments.
        while (heard.size() >= 8) {
            std::uint32_t object = 0, sizeAndOpcode = 0;
            std::memcpy(&object, heard.data(), 4);
            std::memcpy(&sizeAndOpcode, heard.data() + 4, 4);
            const size_t size = sizeAndOpcode >> 16;
            if (size < 8 || size % 4)
                return std::nullopt; // not a compositor speaking
            if (heard.size() < size)
                break;
            if (object == 3) // the sync is answered: every global is told
                return found;
            if (object == 2 && (sizeAndOpcode & 0xffff) == 0 && size >= 16) {
                std::uint32_t length = 0; // global: name, interface, version
                std::memcpy(&length, heard.data() + 12, 4);
                if (length > 0 && 16 + length <= size)
                    found.emplace_back(heard.data() + 16, length - 1);
            }
            heard.erase(0, size);
        }
    }
}

} // namespace compositor
