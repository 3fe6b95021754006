// The platform chosen before the toolkit starts, from the globals that a
// Wayland compositor lists: under one that draws its own frames
// (xdg-decoration) the toolkit's stand-in frame stays away, and a global
// whose interface is the null string is passed over, as no interface at all.
#include "platform/platform.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An environment variable set (or unset, for none) for one case, and put
// back after it.
class Variable {
  public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name))
            was_ = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Variable() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> was_;
};

void card32(std::string& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 4); // the host's byte order
}

// A message as the compositor sends it: the object, the size and opcode, the
// arguments.
std::string message(std::uint32_t object, const std::string& arguments) {
    std::string bytes;
    card32(bytes, object);
    card32(bytes, std::uint32_t(8 + arguments.size()) << 16); // opcode 0
    return bytes + arguments;
}

// The registry's global: its name, its interface (a string: its length with
// the closing NUL, then the string padded to four bytes; the null string has
// length 0), and its version.
std::string global(std::uint32_t name, const char* interface) {
    std::string arguments;
    card32(arguments, name);
    if (!interface) {
        card32(arguments, 0);
    } else {
        const std::string text = std::string(interface) + '\0';
        card32(arguments, std::uint32_t(text.size()));
        arguments += text + std::string((4 - text.size() % 4) % 4, '\0');
    }
    card32(arguments, 1);
    return message(2, arguments);
}

// A compositor that answers one client's request for the registry, and its
// sync, with `globals` and then the sync's done.
class Compositor {
  public:
    explicit Compositor(const std::vector<const char*>& globals) {
        std::string answer;
        std::uint32_t name = 0;
        for (const char* interface : globals)
            answer += global(++name, interface);
        std::string serial;
        card32(serial, 1);
        answer += message(3, serial);
        path_ = folder_.filePath("wayland-test").toStdString();
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening_, 1) != 0)
            ADD_FAILURE() << "no socket at " << path_;
        serving_ = std::thread([this, answer] {
            const int client = accept(listening_, nullptr, nullptr);
            if (client < 0)
                return;     // none came
            char asked[24]; // get_registry and sync
            if (recv(client, asked, sizeof asked, MSG_WAITALL) == ssize_t(sizeof asked))
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            char end;
            recv(client, &end, 1, 0); // until the client lets go
            close(client);
        });
    }
    ~Compositor() {
        shutdown(listening_, SHUT_RDWR); // ends a wait for a client that never came
        serving_.join();
        close(listening_);
    }
    const std::string& path() const { return path_; }

  private:
    QTemporaryDir folder_;
    std::string path_;
    int listening_ = -1;
    std::thread serving_;
};

TEST(PlatformChoice, TheStandInFrameStaysAwayWhereTheCompositorFrames) {
    const struct {
        const char* what;
        std::vector<const char*> globals;
        bool standInAway;
    } cases[] = {
        {"a compositor that frames", {"wl_compositor", "zxdg_decoration_manager_v1"}, true},
        {"a compositor that does not", {"wl_compositor", "xdg_wm_base"}, false},
        {"a null interface first", {nullptr, "zxdg_decoration_manager_v1"}, true},
        {"a null interface last", {"zxdg_decoration_manager_v1", nullptr}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Compositor compositor(c.globals);
        // No X server beside it, and nothing chosen by the user.
        const Variable display("DISPLAY", nullptr), platform("QT_QPA_PLATFORM", nullptr),
            handedSocket("WAYLAND_SOCKET", nullptr),
            decoration("QT_WAYLAND_DISABLE_WINDOWDECORATION", nullptr),
            wayland("WAYLAND_DISPLAY", compositor.path().c_str());
        chooseThePlatform();
        EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr) << "natively, with no X server";
        const char* away = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
        EXPECT_EQ(away ? std::string(away) : std::string("(unset)"),
                  c.standInAway ? "1" : "(unset)");
    }
}

} // namespace
