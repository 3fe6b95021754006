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
#include <vector>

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

// The sockets of a bus address as D-Bus writes them, one for each of its
// alternatives in turn, "unix:path=/run/user/1000/bus,guid=..." or
// "unix:abstract=/tmp/dbus-...", up to the first that names no socket (another
// transport, which cannot be asked here).
std::vector<SocketAddress> socketsOf(const std::string& address) {
    std::vector<SocketAddress> sockets;
    for (size_t from = 0; from < address.size();) {
        const size_t to = std::min(address.find(';', from), address.size());
        const std::string alternative = address.substr(from, to - from);
        from = to + 1;
        if (alternative.rfind("unix:", 0) != 0)
            break;
        std::optional<SocketAddress> found;
        for (size_t at = 5; at < alternative.size() && !found;) {
            const size_t end = std::min(alternative.find(',', at), alternative.size());
            const std::string pair = alternative.substr(at, end - at);
            at = end + 1;
            const bool abstract = pair.rfind("abstract=", 0) == 0;
            if (!abstract && pair.rfind("path=", 0) != 0)
                continue;
            const std::string name = pair.substr(pair.find('=') + 1);
            // A path ends with a zero byte; an abstract name starts with one.
            const size_t used = name.size() + 1;
            if (used > sizeof found->address.sun_path)
                break;
            found.emplace();
            found->address.sun_family = AF_UNIX;
            std::memcpy(found->address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
            found->length = socklen_t(offsetof(sockaddr_un, sun_path) + used);
        }
        if (!found)
            break;
        sockets.push_back(*found);
    }
    return sockets;
}

// What a client that asks to be let in finds at a bus's socket.
enum class Bus {
    absent,  // nothing takes the connection: the toolkit tries the next one
    answers, // the bus greets it
    silent,  // the connection is taken, or waits to be, and never answered
};

// Whether a bus greets a client that asks to be let in, within the wait. A
// stopped bus takes the connection (the kernel does) and never answers.
Bus ask(const SocketAddress& address) {
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (bus < 0)
        return Bus::answers; // nothing to tell: the toolkit will find out for itself
    const auto deadline = std::chrono::steady_clock::now() + busWait;
    const auto left = [&] {
        return int(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                         deadline - std::chrono::steady_clock::now())
                                         .count()));
    };
    Bus found = Bus::silent;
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
        if (write(bus, hello.data(), hello.size()) == ssize_t(hello.size()) &&
            poll(&ready, 1, left()) == 1 && read(bus, &reply, 1) == 1)
            found = Bus::answers;
    } else {
        found = Bus::absent; // no bus there at all: the toolkit gives up on it at once
    }
    close(bus);
    return found;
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

// The toolkit takes the first of the address's buses that takes its
// connection, and waits for that one's answer.
void takeOnlyWhatAnswersFromTheSession() {
    unsetenv("SESSION_MANAGER");
    // With no bus to be found, the bus library would start one of its own
    // (and leave it running after the game), which no screen reader knows of.
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1); // an address no bus has
        return;
    }
    for (const SocketAddress& bus : socketsOf(address)) {
        const Bus found = ask(bus);
        if (found == Bus::absent)
            continue;
        if (found == Bus::silent)
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        return;
    }
}
