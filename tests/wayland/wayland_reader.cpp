// The game on Wayland as a screen reader meets it, for check-wayland.sh: the
// same frame as on X11, active once the compositor gives it the focus and
// heard so, its columns pressed as on X11 and each move heard. Positions are the window's
// own: a Wayland program is never told where its window stands. It starts
// the game itself, once it listens: the toolkit's bridge asks which events
// are listened to before it takes news of new listeners, so a listener that
// comes between the two is never told anything.
#include "atspi.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "wayland_reader: %s\n", why.c_str());
    return 1;
}

// What is seen of the frame, to tell a window never shown from one never
// given the focus, or one that did not tell.
std::string whatIsSeen(const Node& frame, const Listener& screenReader) {
    if (!frame)
        return "no frame of the game's";
    return "\"" + frame.name() + "\" has " + std::to_string(frame.childCount()) + " objects, is " +
           (frame.isNow(ATSPI_STATE_ACTIVE) ? "active" : "not active") + " and told " +
           (screenReader.heardFrom("object:state-changed:active", frame.name()) ? "so" : "nothing");
}

// What the screen reader finds of the game of this process, hearing it
// through `screenReader` and `shown`.
int readTheGame(int pid, const Listener& screenReader, const Listener& shown) {
    Node frame;
    if (!pumpUntil([&] {
            frame = applicationOf(pid).child(0);
            return frame.childCount() == 16 && frame.isNow(ATSPI_STATE_ACTIVE) &&
                   screenReader.heardFrom("object:state-changed:active", frame.name());
        }))
        return fail("the frame never came up active with its 16 objects, and told so: " +
                    whatIsSeen(frame, screenReader));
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
    if (!pumpUntil([&] { return shown.heardFrom("object:state-changed:showing", news); })) {
        std::string heard; // what was heard instead, to tell a move lost from one told otherwise
        for (const Listener::Heard& event : shown.heard())
            heard += " | " + event.type + " " + std::to_string(event.detail1) + ": " + event.source;
        return fail("the move was not heard; heard" + (heard.empty() ? " nothing" : heard) +
                    "; \"Spalte 1\" says \"" + column.name() + "\"");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return fail("usage: wayland_reader ZARVEL");
    connectToAccessibilityBus();
    // Registered before the game starts, kept until it has ended.
    Listener screenReader(kindsAScreenReaderHears());
    Listener shown({"object:state-changed:showing"});
    pid_t game = 0;
    char* const gameArguments[] = {argv[1], nullptr};
    if (posix_spawn(&game, argv[1], nullptr, nullptr, gameArguments, environ) != 0)
        return fail(std::string("cannot start ") + argv[1]);
    const int status = readTheGame(game, screenReader, shown);
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
    return status;
}
