// The X server's atom for a name, as the tests' own X clients ask for it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// The atom named `name`, made if there is none yet; XCB_ATOM_NONE when the
// server does not answer.
inline xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}
