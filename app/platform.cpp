#include "platform.h"

#include "widgets/x11settings.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cstdlib>
#include <string_view>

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
