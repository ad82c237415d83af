#include "CEventListener.h"
#include "ScreenSelect.h"

namespace Tesk
{

// Stand-ins for the game input's panel tests, hints and notices until it comes.
bool ScreenSelect::IsOverHud(int, int)
{
    return false;
}

bool ScreenSelect::IsOverPanel(int, int y)
{
    ScreenRecord* active = GetActiveScreen();
    if (active != nullptr && active->mPuzzle != nullptr)
        return active->mPuzzle->IsInBottomPanel(y);
    return y > ScreenHeight() - 130;
}

void ScreenSelect::UseHint() {}

void ScreenSelect::UpdateAchievementNotices(float) {}

void ScreenSelect::DrawAchievementNotices(Graphics*) {}

} // namespace Tesk
