#include "platform.h"

#include "x11settings.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

bool themePluginLeftOut = false;

// The desktops for which the toolkit loads the theme plugin that brings in
// GTK, as it names them in XDG_CURRENT_DESKTOP (a list, ':' between names).
bool onGtkDesktop() {
    const char* set = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view names = set ? set : "";
    while (!names.empty()) {
        const auto end = names.find(':');
        const std::string_view name = names.substr(0, end);
        for (std::string_view gtk : {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"})
            if (name == gtk)
                return true;
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    return false;
}

} // namespace

void leaveOutTheDesktopThemePlugin() {
    const char* asked = std::getenv("QT_QPA_PLATFORMTHEME");
    if ((asked && *asked) || !onGtkDesktop())
        return;
    // The toolkit looks for a plugin under every name it has for the desktop
    // before it makes a theme of its own, so naming its own GNOME theme is not
    // enough: the desktop's names are kept from it, and only the one given
    // here and its plain theme remain. The game sets its own fonts and
    // colours, so nothing else of the desktop's settings shows.
    setenv("QT_QPA_PLATFORMTHEME", "gnome", 1);
    QGuiApplication::setDesktopSettingsAware(false);
    themePluginLeftOut = true;
}

void takeWhatTheThemePluginWouldHave() {
    if (!themePluginLeftOut)
        return;
    // What GTK itself reads on X11; a Wayland desktop of this kind has the
    // game on Xwayland, where its settings daemon publishes the same.
    if (const auto time = desktopDoubleClickTime())
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(*time);
}

namespace {

using namespace std::chrono_literals;

// Whether the X server beside the compositor was chosen here, and where
// stderr went before it was held back while the display opens.
bool xcbChosen = false;
int heldBackStderr = -1;

// An idle compositor lists its globals within a millisecond; one busy on a
// machine under heavy load (three headless sways beside the window tests)
// took more than half a second. One that has not answered within this is
// taken for one that does not answer, which the toolkit's Wayland client
// would wait for at start for ever.
constexpr auto compositorWait = 2000ms;

// A connected stream socket to a local socket path, or -1.
int connectTo(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether an X server answers on DISPLAY: a local one takes connections on
// its socket (by path or by abstract name); one on another host is taken at
// its word.
bool xServerThere() {
    const char* set = std::getenv("DISPLAY");
    const std::string display = set ? set : "";
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix" && host.rfind("/", 0) != 0)
        return true;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
        const int fd = connectTo(path, abstract);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

std::string waylandSocket() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return {};
    if (name[0] == '/')
        return name;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime ? std::string(runtime) + "/" + name : std::string();
}

void put32(std::string& message, std::uint32_t value) {
    message.append(reinterpret_cast<const char*>(&value), 4); // the host's byte order
}

// The interfaces of the globals a compositor offers, listed in one round
// trip (the registry's globals, then the reply to a sync); none when it does
// not answer within the wait.
std::optional<std::vector<std::string>> globalsOf(const std::string& path) {
    const int fd = connectTo(path, false);
    if (fd < 0)
        return std::nullopt;
    // wl_display (object 1): get_registry as object 2, then sync as object 3.
    std::string ask;
    for (const std::uint32_t opcode : {1u, 0u}) {
        put32(ask, 1);
        put32(ask, 12u << 16 | opcode);
        put32(ask, opcode == 1 ? 2 : 3);
    }
    std::optional<std::vector<std::string>> globals;
    if (send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) == ssize_t(ask.size())) {
        const auto deadline = std::chrono::steady_clock::now() + compositorWait;
        std::string heard;
        std::vector<std::string> found;
        for (bool done = false; !done;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            char bytes[4096];
            ssize_t got = 0;
            if (left.count() < 0 || poll(&ready, 1, int(left.count()) + 1) != 1 ||
                (got = read(fd, bytes, sizeof bytes)) <= 0)
                break;
            heard.append(bytes, size_t(got));
            // Whole messages: object, size and opcode, then the arguments.
            while (heard.size() >= 8 && !done) {
                std::uint32_t object = 0, sizeAndOpcode = 0;
                std::memcpy(&object, heard.data(), 4);
                std::memcpy(&sizeAndOpcode, heard.data() + 4, 4);
                const size_t size = sizeAndOpcode >> 16;
                if (size < 8 || size % 4) {
                    done = true; // not a compositor speaking
                    found.clear();
                    break;
                }
                if (heard.size() < size)
                    break;
                if (object == 3) { // the sync is answered: every global is told
                    globals = found;
                    done = true;
                } else if (object == 2 && (sizeAndOpcode & 0xffff) == 0 && size >= 16) {
                    std::uint32_t length = 0; // global: name, interface, version
                    std::memcpy(&length, heard.data() + 12, 4);
                    if (length > 0 && 16 + length <= size)
                        found.emplace_back(heard.data() + 16, length - 1);
                }
                heard.erase(0, size);
            }
        }
    }
    close(fd);
    return globals;
}

bool offers(const std::vector<std::string>& globals, std::string_view prefix) {
    for (const std::string& global : globals)
        if (std::string_view(global).substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

} // namespace

void chooseThePlatform() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if ((asked && *asked) || std::getenv("WAYLAND_SOCKET"))
        return;
    const std::string wayland = waylandSocket();
    if (wayland.empty())
        return; // the toolkit's own choice: the X server
    // Of the compositors the game was tried under, sway and kwin draw their
    // own frame around a Wayland window (they offer xdg-decoration); only
    // sway also places the game's windows natively as it does on its X
    // server, while kwin (known by its plasma shell) natively places the
    // dialogs elsewhere than asked. mutter and weston draw no frame for a
    // Wayland window, and the toolkit's stand-in has a maximise button.
    const auto globals = globalsOf(wayland);
    const bool framesItself = globals && offers(*globals, "zxdg_decoration_manager_v1");
    const bool placesAsOnX11 = framesItself && !offers(*globals, "org_kde_plasma_shell");
    if (!placesAsOnX11 && xServerThere()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        xcbChosen = true;
        // The X library says on stderr why a server refused it.
        heldBackStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (heldBackStderr >= 0 && nowhere >= 0)
            dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            close(nowhere);
        return;
    }
    // Natively, under a compositor that draws the frame, the toolkit's
    // stand-in would take its place, with a maximise button, and bring in EGL
    // and the renderer's LLVM: three times the memory of the whole game. The
    // user's own setting stays.
    if (framesItself)
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
}

void displayOpened() {
    if (heldBackStderr < 0)
        return;
    dup2(heldBackStderr, STDERR_FILENO);
    close(heldBackStderr);
    heldBackStderr = -1;
}

void startAgainNativelyIfTheXServerRefused() {
    if (!xcbChosen)
        return;
    displayOpened();
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    // The program takes no arguments, so its own file is all it needs.
    char self[] = "/proc/self/exe";
    char* const argv[] = {self, nullptr};
    execv(self, argv);
}
