// The limits of the process that the game cannot live with. Too few file
// descriptors, and the toolkit's event loop aborts the first time it cannot
// make one; too little address space, and a thread that the toolkit starts
// to draw a picture cannot be started, and the drawing waits for it for ever.
// Either is told at the start, in one line on stderr, and the program ends.
#pragma once

#include <optional>

// Before anything else: returns 1 if the process may open fewer files or
// have less address space than the game needs, having said so.
std::optional<int> refuseLimitsTooTight();

// Once the toolkit runs: starts the one thread that the toolkit's drawing
// hands work to, kept for the program's life, so that no thread has to be
// started later, as a dialog is first drawn, and sees that there is room for
// the one the toolkit starts later for the session bus; if either cannot be
// started, says so and ends the process with status 1.
std::optional<int> startTheDrawingThread();
