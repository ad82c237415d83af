#pragma once
// The posted-message queue and the window timers every window backend keeps. Mouse moves
// coalesce like the system queue's: a move that arrives while the last waiting message is a move
// of the same window with the same buttons replaces it. A timer reports WM_TIMER only when nothing
// else waits, and missed ticks merge.

#include <cstddef>
#include <deque>
#include <vector>

#include "WindowTypes.h"

namespace Platform
{

class WindowMessageQueue
{
public:
    void Post(const MSG& msg);
    // The next posted message, else a due timer's tick; false when neither.
    bool Take(MSG& out, uint32_t nowMs);
    // Drops the window's waiting messages and its timer.
    void Forget(HWND window);
    // WM_TIMER every `intervalMs` from `nowMs` on; 0 stops it.
    void SetTimer(HWND window, uint32_t intervalMs, uint32_t nowMs);
    // The default processing of a message: Alt+F4 and the close command post WM_CLOSE.
    void DefaultProcessing(HWND window, UINT message, WPARAM wParam);
    std::size_t Size() const { return mQueue.size(); }

private:
    struct Timer
    {
        HWND window;
        uint32_t interval;
        uint32_t last;
    };

    std::deque<MSG> mQueue;
    std::vector<Timer> mTimers;
};

} // namespace Platform
