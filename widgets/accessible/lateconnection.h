// A screen reader that comes after the game's window was activated, or whose
// bridge connected only then, has missed that activation and the focus that
// came with it.
#pragma once

// From now on, the active window and the focus are told again whenever the
// bridge becomes ready.
void tellLateConnections();
