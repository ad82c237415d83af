/*
 * Keeps the windows in a list and carries messages from the queue to their procedures. PeekMessage
 * fills the caller's MSG from the queue, and DispatchMessage then calls the procedure of the
 * window that MSG names. Calls on a handle go through FindRecord where they need the window's
 * record, so an unknown or destroyed handle is ignored there or gives null or 0.
 */
#include "WindowSystemBase.h"

#include "SessionEnd.h"

#include <algorithm>

namespace Platform
{

// The offset of one keeps the null handle free to mean no window: index 0 becomes handle 1.
HWND WindowSystemBase::HandleOf(std::size_t index)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(index + 1));
}

WindowSystemBase::WindowRecord* WindowSystemBase::FindRecord(HWND window) const
{
    uintptr_t id = reinterpret_cast<uintptr_t>(window);
    // Id 0 would wrap to a huge index once one is subtracted, and with three slots id 4 is past
    // the end. A destroyed window's id passes this test but finds null in its emptied slot.
    if (id == 0 || id > mWindows.size())
        return nullptr;
    return mWindows[id - 1].get();
}

HWND WindowSystemBase::CreateAppWindow(const std::string& title, int x, int y, int width, int height,
                                       bool visible, WindowProcedure procedure, void* userData)
{
    std::unique_ptr<WindowRecord> record = NewWindow(title, x, y, width, height, visible);
    if (record == nullptr)
        return nullptr;
    record->procedure = procedure;
    record->userData = userData;
    HWND window;
    {
        std::lock_guard<std::recursive_mutex> guard(mWindowLock);
        mWindows.push_back(std::move(record));
        window = HandleOf(mWindows.size() - 1);
    }
    // Called once the record is listed, so the procedure can already use the new handle, for
    // instance with GetUserData or SetTimer.
    if (procedure != nullptr)
        procedure(window, WM_CREATE, 0, 0);
    return window;
}

void WindowSystemBase::DestroyAppWindow(HWND window)
{
    WindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return;
    if (record->procedure != nullptr)
        record->procedure(window, WM_DESTROY, 0, 0);
    // Follows WM_DESTROY, since the procedure may still post messages or set a timer while it
    // handles that.
    mQueue.Forget(window);
    ReleaseWindow(window, *record);
    std::lock_guard<std::recursive_mutex> guard(mWindowLock);
    // The slot is emptied but stays in the list: erasing it would shift later windows down and
    // make their handles name the wrong records.
    mWindows[reinterpret_cast<uintptr_t>(window) - 1].reset();
}

void WindowSystemBase::SetUserData(HWND window, void* data)
{
    if (WindowRecord* record = FindRecord(window))
        record->userData = data;
}

void* WindowSystemBase::GetUserData(HWND window)
{
    WindowRecord* record = FindRecord(window);
    return record != nullptr ? record->userData : nullptr;
}

bool WindowSystemBase::PeekMessage(MSG& out)
{
    // The session's end waits for a window to tell, then reaches every one, as the system's does.
    const bool anyWindow =
        std::any_of(mWindows.begin(), mWindows.end(),
                    [](const std::unique_ptr<WindowRecord>& record) { return record != nullptr; });
    // anyWindow is tested first, so TakeSessionEnd is not called while there is no window to post
    // to.
    if (anyWindow && TakeSessionEnd())
        for (std::size_t i = 0; i < mWindows.size(); ++i)
            if (mWindows[i] != nullptr)
                mQueue.Post(MSG{HandleOf(i), WM_ENDSESSION, TRUE, 0});
    return mQueue.Take(out, Clock().NowMs());
}

LRESULT WindowSystemBase::DispatchMessage(const MSG& msg)
{
    WindowRecord* record = FindRecord(msg.hwnd);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    return record->procedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

LRESULT WindowSystemBase::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    mQueue.DefaultProcessing(window, message, wParam);
    return 0;
}

void WindowSystemBase::SetTimer(HWND window, uint32_t intervalMs)
{
    if (FindRecord(window) != nullptr)
        mQueue.SetTimer(window, intervalMs, Clock().NowMs());
}

void WindowSystemBase::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    mQueue.Post(MSG{window, message, wParam, lParam});
}

} // namespace Platform
