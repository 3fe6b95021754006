// An accessibility bus that restarts (its launcher, bus and registry ended
// and started again, as a desktop's session may do) is a new bus: the
// toolkit's bridge (Qt 6.4) notices the new bus only if it was not enabled
// before, so the game would stay on the dead one, and no screen reader would
// find it until it was restarted.
#pragma once

// From now on, a new accessibility bus is joined as soon as it comes, if the
// bridge had joined the one before.
void rejoinRestartedBuses();
