#pragma once
// What every window backend keeps alike: the window records with their procedure and user data,
// the posted-message queue with the window timers, and the dispatch. A window's procedure gets
// WM_CREATE as the window is made (its user data already set) and WM_DESTROY before it goes,
// whichever backend made it. Backends keep their own data in records derived from WindowRecord.

#include <memory>
#include <mutex>
#include <vector>

#include "WindowMessageQueue.h"
#include "WindowSystem.h"

namespace Platform
{

class WindowSystemBase : public WindowSystem
{
public:
    HWND CreateAppWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                         WindowProcedure procedure, void* userData = nullptr) override;
    void DestroyAppWindow(HWND window) override;
    void SetUserData(HWND window, void* data) override;
    void* GetUserData(HWND window) override;

    bool PeekMessage(MSG& out) override;
    LRESULT DispatchMessage(const MSG& msg) override;
    LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetTimer(HWND window, uint32_t intervalMs) override;
    void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    struct WindowRecord
    {
        virtual ~WindowRecord() = default;
        WindowProcedure procedure = nullptr;
        void* userData = nullptr;
    };

    // The backend's record of a new window; null when the window cannot be made.
    virtual std::unique_ptr<WindowRecord> NewWindow(const std::string& title, int x, int y, int width,
                                                    int height, bool visible) = 0;
    // Frees what the backend holds for a window that goes; its record is dropped afterwards.
    virtual void ReleaseWindow(HWND window, WindowRecord& record) = 0;

    static HWND HandleOf(std::size_t index);
    WindowRecord* FindRecord(HWND window) const;
    std::size_t WindowSlots() const { return mWindows.size(); }
    WindowRecord* RecordAt(std::size_t index) const { return mWindows[index].get(); }

    WindowMessageQueue mQueue;
    // Guards the window list, and what backends keep with it, against the cursor thread's reads.
    mutable std::recursive_mutex mWindowLock;

private:
    std::vector<std::unique_ptr<WindowRecord>> mWindows;
};

} // namespace Platform
