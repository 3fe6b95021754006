// The game on Wayland as a screen reader meets it, for check-wayland.sh: the
// same frame as on X11, active once the compositor gives it the focus, its
// columns pressed as on X11 and each move heard. Positions are the window's
// own: a Wayland program is never told where its window stands.
#include "atspi.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "wayland_reader: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return fail("usage: wayland_reader PID");
    const int pid = std::atoi(argv[1]);
    connectToAccessibilityBus();
    Listener screenReader(kindsAScreenReaderHears());
    Listener shown({"object:state-changed:showing"});
    Node frame;
    if (!pumpUntil([&] {
            frame = applicationOf(pid).child(0);
            return frame.childCount() == 16 && frame.is(ATSPI_STATE_ACTIVE);
        }))
        return fail("the frame never came up active with its 16 objects");
    const Node column = frame.child(1);
    if (column.name() != "Spalte 1")
        return fail("the second object is \"" + column.name() + "\", not \"Spalte 1\"");
    const QRect area = column.extents();
    if (area != QRect(16, 48, 49, 297))
        return fail("\"Spalte 1\" is at " + std::to_string(area.x()) + "," +
                    std::to_string(area.y()) + ", not at the window's 16,48");
    if (!column.press())
        return fail("\"Spalte 1\" has no press action");
    const std::string news = "Gelb in Spalte 1, Reihe 1. Spieler 2 (Blau) ist am Zug.";
    if (!pumpUntil([&] { return shown.heardFrom("object:state-changed:showing", news); }))
        return fail("the move was not heard");
    return 0;
}
