#include "platform.h"

#include "compositor.h"
#include "x11settings.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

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
// loaded machine may take half a second, and one that does not answer would
// keep the toolkit's Wayland client waiting at start for ever. The game asks
// only a compositor it does not know by its program, and waits no longer
// than this: past it, where an X server is there, the game takes it, which
// serves the game exactly under every compositor it was tried under.
constexpr auto compositorWait = 2000us;

// Whether an X server answers on DISPLAY: a local one listens on its socket
// (by path or by abstract name); one on another host is taken at its word.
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
        const int fd = compositor::connectTo(path, abstract);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno == EAGAIN) // there, and busy
            return true;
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

// The ways of the compositor on the socket, by the program listening on
// it, or else by the globals it offers in time; nothing when neither tells.
std::optional<compositor::Ways> waysOfCompositorOn(const std::string& path) {
    const int fd = compositor::connectTo(path, false);
    if (fd < 0)
        return std::nullopt;
    auto ways = compositor::waysOfProgram(compositor::programListeningOn(fd));
    if (!ways)
        if (const auto globals = compositor::globalsOffered(fd, compositorWait))
            ways = compositor::waysOfGlobals(*globals);
    close(fd);
    return ways;
}

} // namespace

void chooseThePlatform() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if ((asked && *asked) || std::getenv("WAYLAND_SOCKET"))
        return;
    const std::string wayland = waylandSocket();
    if (wayland.empty())
        return; // the toolkit's own choice: the X server
    // Natively, a compositor that draws no frame has the toolkit's stand-in,
    // with a maximise button, and one that places the game's windows
    // otherwise than on X11 loses the game's layout.
    const auto ways = waysOfCompositorOn(wayland);
    const bool framesItself = ways && ways->framesItself;
    const bool placesAsOnX11 = ways && ways->placesAsOnX11;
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
