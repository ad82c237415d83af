// Screen-saver mode and the idle watcher, built with their own issue; until then every message
// passes unfiltered and the system screen saver never holds the game.
#include "TeskAppBase.h"

namespace Tesk
{

bool gScreenSaverMayRun = false;

bool TeskAppBase::ScreenSaverFilterMessage(LRESULT*, HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

void TeskAppBase::IdleWatcher(uint32_t) {}

} // namespace Tesk
