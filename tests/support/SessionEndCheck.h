#pragma once
// The session's end as the game meets it: a signal, and what the game must have done by itself
// before it ended.

#include <string>

#include "ChildProgram.h"

namespace TeskTest
{

// Sends `signal` to the demo game running in `game` with the per-user data folder `home` and
// checks that it ended through its own shutdown: within a few seconds, with status 0, the game in
// progress saved in the player's profile and the settings written. `log` names where its output
// went, shown when the status is wrong. The signal is sent `times` times, a few milliseconds apart,
// as a closed terminal sends its hangup.
void ExpectSignalEndsTheGameWithItSaved(ChildProgram& game, int signal, const std::string& home,
                                        const std::string& log = "", int times = 1);
// The same checks of a game whose session ended otherwise (its display lost).
void ExpectTheGameEndsWithItSaved(ChildProgram& game, const std::string& home, const std::string& log = "");

} // namespace TeskTest
