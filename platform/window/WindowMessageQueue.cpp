/*
 * Keeps posted messages in arrival order and at most one timer per window. Ticks are never queued:
 * Take works them out from the caller's time once the queue is empty.
 */
#include "WindowMessageQueue.h"

#include <algorithm>

namespace Platform
{

void WindowMessageQueue::Post(const MSG& msg)
{
    if (msg.message == WM_MOUSEMOVE && !mQueue.empty())
    {
        MSG& last = mQueue.back();
        if (last.message == WM_MOUSEMOVE && last.hwnd == msg.hwnd && last.wParam == msg.wParam)
        {
            last.lParam = msg.lParam;
            return;
        }
    }
    mQueue.push_back(msg);
}

bool WindowMessageQueue::Take(MSG& out, uint32_t nowMs)
{
    if (!mQueue.empty())
    {
        out = mQueue.front();
        mQueue.pop_front();
        return true;
    }
    for (Timer& timer : mTimers)
    {
        // Unsigned subtraction stays right when the millisecond count wraps past zero.
        if (nowMs - timer.last < timer.interval)
            continue;
        // Counts on from now, not from the missed due time: with interval 50 and last 100, a Take
        // at 230 gives one tick and the next is due at 280.
        timer.last = nowMs;
        out = MSG{timer.window, WM_TIMER, 100, 0};
        return true;
    }
    return false;
}

void WindowMessageQueue::Forget(HWND window)
{
    mQueue.erase(
        std::remove_if(mQueue.begin(), mQueue.end(), [window](const MSG& msg) { return msg.hwnd == window; }),
        mQueue.end());
    SetTimer(window, 0, 0);
}

void WindowMessageQueue::SetTimer(HWND window, uint32_t intervalMs, uint32_t nowMs)
{
    mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(),
                                 [window](const Timer& timer) { return timer.window == window; }),
                  mTimers.end());
    if (intervalMs != 0)
        mTimers.push_back(Timer{window, intervalMs, nowMs});
}

void WindowMessageQueue::DefaultProcessing(HWND window, UINT message, WPARAM wParam)
{
    // The low four bits of a system command are not part of its number, so 0xF063 closes just as
    // 0xF060 does.
    if ((message == WM_SYSKEYDOWN && wParam == static_cast<WPARAM>(VK_F4)) ||
        (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE))
        Post(MSG{window, WM_CLOSE, 0, 0});
}

} // namespace Platform
