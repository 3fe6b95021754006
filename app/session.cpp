#include "session.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A bus that has not answered within this does not answer: an idle one
// answers within a millisecond, one on a machine under heavy load within
// tens of them.
constexpr auto busWait = 500ms;

// A socket's address, and how many of its bytes count: for an abstract name
// all that are given, zero bytes too, so exactly the name's.
struct SocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The socket of a bus address as D-Bus writes them, the first of its
// alternatives that names a socket: "unix:path=/run/user/1000/bus,guid=..."
// or "unix:abstract=/tmp/dbus-..."; none for other transports.
std::optional<SocketAddress> socketOf(const std::string& address) {
    const std::string first = address.substr(0, address.find(';'));
    if (first.rfind("unix:", 0) != 0)
        return std::nullopt;
    SocketAddress socket;
    socket.address.sun_family = AF_UNIX;
    for (size_t at = 5; at < first.size();) {
        const size_t end = std::min(first.find(',', at), first.size());
        const std::string pair = first.substr(at, end - at);
        at = end + 1;
        const bool abstract = pair.rfind("abstract=", 0) == 0;
        if (!abstract && pair.rfind("path=", 0) != 0)
            continue;
        const std::string name = pair.substr(pair.find('=') + 1);
        // A path ends with a zero byte; an abstract name starts with one.
        const size_t used = name.size() + 1;
        if (used > sizeof socket.address.sun_path)
            return std::nullopt;
        std::memcpy(socket.address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        socket.length = socklen_t(offsetof(sockaddr_un, sun_path) + used);
        return socket;
    }
    return std::nullopt;
}

// Whether a bus greets a client that asks to be let in, within the wait. A
// stopped bus takes the connection (the kernel does) and never answers.
bool answers(const SocketAddress& address) {
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (bus < 0)
        return true; // nothing to tell: the toolkit will find out for itself
    const auto deadline = std::chrono::steady_clock::now() + busWait;
    const auto left = [&] {
        return int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                         deadline - std::chrono::steady_clock::now())
                                         .count()));
    };
    bool answered = false;
    pollfd ready{bus, POLLOUT, 0};
    if ((connect(bus, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0 ||
         errno == EAGAIN || errno == EINPROGRESS) &&
        poll(&ready, 1, left()) == 1) {
        // The authentication D-Bus begins with: a zero byte, then the user.
        std::string hello(1, '\0');
        hello += "AUTH EXTERNAL ";
        for (char digit : std::to_string(getuid())) {
            static const char hex[] = "0123456789abcdef";
            hello += hex[(digit >> 4) & 0xf];
            hello += hex[digit & 0xf];
        }
        hello += "\r\n";
        ready = {bus, POLLIN, 0};
        char reply = 0;
        answered = write(bus, hello.data(), hello.size()) == ssize_t(hello.size()) &&
                   poll(&ready, 1, left()) == 1 && read(bus, &reply, 1) == 1;
    } else {
        answered = true; // no bus there at all: the toolkit gives up on it at once
    }
    close(bus);
    return answered;
}

// The bus that the toolkit would connect to.
std::string sessionBusAddress() {
    if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"); set && *set)
        return set;
    // Where a desktop's per-user bus is found when no address is set.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat there {};
    if (runtime && stat((std::string(runtime) + "/bus").c_str(), &there) == 0)
        return "unix:path=" + std::string(runtime) + "/bus";
    return {};
}

} // namespace

void takeOnlyWhatAnswersFromTheSession() {
    unsetenv("SESSION_MANAGER");
    // With no bus to be found, the bus library would start one of its own
    // (and leave it running after the game), which no screen reader knows of.
    const std::string address = sessionBusAddress();
    const auto bus = socketOf(address);
    if (address.empty() || (bus && !answers(*bus)))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1); // an address no bus has
}
