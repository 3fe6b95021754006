// What the program takes from the desktop session around it, so that nothing
// there can hold it up. It is no session manager's client: it keeps nothing
// from one session to the next, and a session manager that does not answer
// would keep it from ever starting. It uses the session bus, which a screen
// reader's view needs, only if the bus answers at once: the toolkit waits for
// it before the first window shows, for as long as a stopped bus takes. With
// no bus in the session it starts none.
#pragma once

// Before the toolkit starts.
void takeOnlyWhatAnswersFromTheSession();
