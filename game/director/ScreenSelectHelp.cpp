#include "ScreenSelect.h"

namespace Tesk
{

// The tutorial arrow, its help texts and the achievement notices are the game input's: until it
// comes, a script's HELP and ACH show nothing and closing the help has nothing to close.
void ScreenSelect::CloseHelp(bool) {}

void ScreenSelect::ShowHelp(int, int, int, int, int) {}

void ScreenSelect::GrantAchievement(int, bool) {}

} // namespace Tesk
