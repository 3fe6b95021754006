// What every X11 part of the program shares: the toolkit's connection to the
// X server, atoms, replies and properties, what the window manager supports,
// and the one place where the program hears the server's events. Nothing
// here does anything on other platforms.
#pragma once

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

namespace xcb {

// A reply of the X server, freed with the handle.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Answer> using Reply = std::unique_ptr<Answer, FreeReply>;

// The toolkit's connection; none off X11.
xcb_connection_t* connection();

xcb_window_t root(xcb_connection_t* connection);

// Atoms by name, interned in one round trip (none for a name the server
// cannot take), and remembered for the life of the program.
std::vector<xcb_atom_t> atoms(std::initializer_list<const char*> names);
xcb_atom_t atom(const char* name);

// The program's window whose X window that is; none for another.
QWidget* topLevelOf(xcb_window_t window);

// The whole of a window's property of that type.
Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);

// Whether the window manager names `feature` among those it supports: its
// list is read once, and again only after a window manager came or went.
bool windowManagerSupports(xcb_atom_t feature);

// From now on, `heard` sees every event and error the toolkit reads from the
// X server, before the toolkit does; it returns whether the toolkit is to
// ignore it. The number given back ends that with stopHearing.
using Listener = std::function<bool(const xcb_generic_event_t* event)>;
int hear(Listener heard);
void stopHearing(int listener);

} // namespace xcb
