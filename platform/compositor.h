// What the game learns of a Wayland compositor before the toolkit starts, to
// choose its platform: first, with no message exchanged, which program
// listens on the compositor's socket; only for a program it does not know,
// the globals the compositor offers, heard within a wait short enough that a
// compositor that does not answer cannot hold the game up.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace compositor {

// What a compositor does with a Wayland window of the game's.
struct Ways {
    bool framesItself = false;  // draws its own frame (xdg-decoration)
    bool placesAsOnX11 = false; // puts the main window and dialogs where it does on X11
};

// A connected stream socket to a local socket path (or abstract name), not
// blocking, or -1 with errno set: EAGAIN where the listener's queue is full.
int connectTo(const std::string& path, bool abstract);

// The name the kernel has for the program that made the listening end of a
// connected local socket (its command, at most 15 characters), or nothing
// where that program is out of sight (another namespace, gone). Asks the
// peer nothing: the kernel recorded who listened.
std::string programListeningOn(int fd);

// The ways of a compositor the game was tried under, known by its program's
// name; nothing for any other.
std::optional<Ways> waysOfProgram(std::string_view name);

// The ways that the globals a compositor offers tell.
Ways waysOfGlobals(const std::vector<std::string>& globals);

// The interfaces of the globals offered on a fresh connection to a
// compositor, asked for and heard in one round trip; nothing when the whole
// answer has not come within the wait, or the peer does not speak Wayland.
std::optional<std::vector<std::string>> globalsOffered(int fd, std::chrono::microseconds wait);

} // namespace compositor
