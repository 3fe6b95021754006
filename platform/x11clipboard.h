// The clipboard at the program's end. What the user copied lives on in the
// desktop's clipboard manager, where one runs: the toolkit hands it over as it
// shuts down, but for a manager that hangs or has just gone it waits five
// seconds after the window has gone, and says so. Here the handover is made
// with a short wait, and then the program lets go of what it owns, so that
// the toolkit has nothing left to hand over. Nothing happens on other
// platforms than X11.
#pragma once

// After the event loop has ended, while the toolkit still answers requests.
void handTheClipboardOver();

// Another client may send the owner of a selection a request for a target, or
// into a property, that is no atom at all (a request sent as an event, which
// the X server does not look into). From now on such a request is refused, as
// the selection protocol has it, before the toolkit, which would refuse it
// too but print a complaint for each, sees it.
void refuseRequestsForWhatIsNoAtom();
