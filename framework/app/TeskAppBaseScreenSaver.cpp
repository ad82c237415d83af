// Screen-saver mode ends the program on the first real input, and the idle watcher notices when
// the desktop's own saver may have covered the window. The desktop's saver password has no
// counterpart here: the saver ends on input without asking.
#include <algorithm>

#include "ScreenSaverState.h"
#include "SystemScreenSaver.h"
#include "TeskAppBase.h"
#include "WindowSystem.h"

namespace Tesk
{

bool gScreenSaverMayRun = false;
ScreenSaverFilterState gScreenSaverFilter;
IdleWatcherState gIdleWatcher;

namespace
{

// Moves to a new position that are still taken for a jiggle of the desk, not the user's return.
constexpr int kIgnoredMouseMoves = 3;

int SignedWord(uint32_t value)
{
    return static_cast<int16_t>(value & 0xFFFF);
}

} // namespace

bool TeskAppBase::ScreenSaverFilterMessage(LRESULT* result, HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam)
{
    ScreenSaverFilterState& state = gScreenSaverFilter;
    if (state.mClosing)
        return false;

    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    bool waking = false; // messages that a monitor waking up also sends
    switch (message)
    {
    case WM_CREATE:
        if (!state.mStarted)
        {
            state.mStarted = true;
            windows.GetCursorPos(state.mMouseX, state.mMouseY);
        }
        return false;
    case WM_SYSCOMMAND: {
        WPARAM command = wParam & 0xFFF0;
        if (command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW ||
            command == SC_SCREENSAVE)
        {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        int x = SignedWord(static_cast<uint32_t>(lParam));
        int y = SignedWord(static_cast<uint32_t>(lParam) >> 16);
        if (x != state.mMouseX || y != state.mMouseY)
        {
            ++state.mMouseMoves;
            state.mMouseX = x;
            state.mMouseY = y;
        }
        if (state.mMouseMoves <= kIgnoredMouseMoves)
        {
            *result = 0;
            return true;
        }
        waking = true;
        break;
    }
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (wParam != 0)
            return false;
        waking = true;
        break;
    case WM_CLOSE:
        waking = true;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        break;
    default:
        return false;
    }

    if (window != mHWnd)
        return false;
    if (waking && windows.Clock().NowMs() - gLastMonitorPowerTick < 1000)
        return false;
    state.mClosing = true;
    windows.PostMessage(window, WM_CLOSE, 0, 0);
    return false;
}

void TeskAppBase::IdleWatcher(uint32_t now)
{
    if (!mInWindow || mIsScreenSaver)
        return;
    IdleWatcherState& state = gIdleWatcher;
    Platform::SystemScreenSaver& saver = Platform::GetSystemScreenSaver();
    if (now - state.mCheckTick > 10000)
    {
        state.mCheckTick = now;
        state.mTimeoutMs = std::max(saver.TimeoutSeconds() - 2, 1) * 1000;
        state.mSaverActive = saver.IsEnabled();
        if (!state.mSaverActive)
            gScreenSaverMayRun = false;
    }
    uint32_t lastInput = 0;
    if (saver.LastInputTick(&lastInput))
        mLastInputTick = std::min(lastInput, now);
    if (!state.mSaverActive)
        return;

    uint32_t idle = now - mLastInputTick;
    if (gScreenSaverMayRun)
    {
        if (saver.IsRunning() || idle >= static_cast<uint32_t>(state.mTimeoutMs))
            return;
        gScreenSaverMayRun = false;
        WidgetsMarkAllDirty();
    }
    else if (idle > static_cast<uint32_t>(state.mTimeoutMs))
        gScreenSaverMayRun = true;
}

} // namespace Tesk
