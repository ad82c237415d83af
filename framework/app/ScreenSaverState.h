#pragma once
// Process-wide state of screen-saver mode's message filter and of the idle watcher.

#include <cstdint>

namespace Tesk
{

struct ScreenSaverFilterState
{
    bool mStarted = false;
    // The close was posted: every message then passes unfiltered.
    bool mClosing = false;
    int mMouseX = 0;
    int mMouseY = 0;
    int mMouseMoves = 0;
};

struct IdleWatcherState
{
    uint32_t mCheckTick = 0;
    int mTimeoutMs = 0;
    bool mSaverActive = false;
};

extern ScreenSaverFilterState gScreenSaverFilter;
extern IdleWatcherState gIdleWatcher;
// When the window procedure last saw the system command that powers the monitor down.
extern uint32_t gLastMonitorPowerTick;

} // namespace Tesk
