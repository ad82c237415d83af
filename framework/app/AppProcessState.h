#pragma once
// A process runs one application: each new one starts the process-wide state of the loop and of the
// display afresh, as the start of the process does, so that it never sees an earlier one's ticks.

namespace Tesk
{

// The fast-forward's draw tick and the idle watcher's check tick (TeskAppBaseLoop.cpp).
void ResetLoopProcessState();
// The lost-display flag and the tick of the last re-initialisation (TeskAppBaseDisplay.cpp).
void ResetDisplayProcessState();

} // namespace Tesk
