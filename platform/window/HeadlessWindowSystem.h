#pragma once
// Windows without a display: a message queue fed by injected input, a pointer position, a fixed
// screen size, and message boxes that print their text on standard error, answer with their default
// button and are kept for tests to read. Mouse moves coalesce like the system queue's: a move that
// arrives while the last waiting message is a move of the same window with the same buttons replaces it.
// Presented frames are kept (the last one per system) for tests to read back, and so are the cursor
// shown, the clipboard and every pointer warp.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SystemKeys.h"
#include "WindowSystemBase.h"

namespace Platform
{

class HeadlessWindowSystem : public WindowSystemBase
{
public:
    struct MessageBoxRecord
    {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        int type;
        int answer;
    };

    // With no clock given, real time.
    explicit HeadlessWindowSystem(AppClock* clock = nullptr, int screenWidth = 1280, int screenHeight = 800);

    AppClock& Clock() override { return *mClock; }

    void GetCursorPos(int& x, int& y) override;
    void ClientOrigin(HWND window, int& x, int& y) override;
    bool GetRestoredPosition(HWND window, int& x, int& y) override;
    HWND WindowFromPoint(int x, int y) override;
    void SetCapture(HWND window) override;
    void ReleaseCapture() override;

    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, int type) override;
    void ScreenSize(int& width, int& height) override;

    bool PresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitch) override;
    bool SetFullScreen(HWND window, bool fullScreen) override;
    bool IsFullScreen(HWND window) override;
    // Counts the raises of each window.
    void RaiseWindow(HWND window) override;
    int RaiseCount(HWND window) const;

    void GetWorkArea(int& left, int& top, int& right, int& bottom) override;
    void PlaceWindow(HWND window, int x, int y, int clientWidth, int clientHeight) override;
    bool GetClientSize(HWND window, int& width, int& height) override;
    void ShowAppWindow(HWND window, int command) override;
    HWND GetActiveWindow() override { return mActive; }

    HCURSOR LoadSystemCursor(int id) override;
    HCURSOR CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width, int height, int hotX,
                             int hotY) override;
    void SetCursor(HCURSOR cursor) override { mCursor = cursor; }
    void DestroyCursor(HCURSOR cursor) override;

    std::string GetClipboardText() override { return mClipboard; }
    bool SetClipboardText(const std::string& text) override;

    bool WarpPointer(HWND window, int x, int y) override;
    bool IsPointerInside(HWND window) override;
    bool GetPointerInClient(HWND window, int& x, int& y, int& clientWidth, int& clientHeight) override;

    // Injected input. Mouse positions are in the client coordinates of `window`; keys come as a
    // display's do, system keys while Alt is held (SystemKeys.h).
    void InjectMouseMove(HWND window, int x, int y);
    void InjectMouseButton(HWND window, UINT message, int x, int y);
    void InjectWheel(HWND window, int delta);
    void InjectKeyDown(HWND window, int key);
    void InjectKeyUp(HWND window, int key);
    void InjectChar(HWND window, int ch);
    void SetCursorScreenPos(int x, int y);
    void MoveWindow(HWND window, int x, int y);
    void SetWorkArea(int left, int top, int right, int bottom);
    // Resizes the client area as a user would, with the WM_SIZE the system sends.
    void ResizeWindow(HWND window, int width, int height);

    size_t PendingMessageCount() const { return mQueue.Size(); }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return mMessageBoxes; }
    // The next message boxes answer these, in order; then each answers its default button.
    void QueueMessageBoxAnswer(int answer) { mMessageBoxAnswers.push_back(answer); }
    HWND CaptureWindow() const { return mCapture; }
    bool IsWindow(HWND window) const { return Find(window) != nullptr; }
    bool IsVisible(HWND window) const
    {
        Window* record = Find(window);
        return record != nullptr && record->visible;
    }

    struct Frame
    {
        HWND window = nullptr;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // width * height, rows packed
    };
    const Frame& LastFrame() const;
    int PresentCount() const { return mPresentCount; }
    // Makes the next presents fail (as a lost output does) until cleared.
    void SetPresentFails(bool fails) { mPresentFails = fails; }

    struct Cursor
    {
        int systemId = 0; // 0 for a made cursor
        int width = 0;
        int height = 0;
        int hotX = 0;
        int hotY = 0;
        std::vector<uint32_t> pixels; // MaskCursorPixels of a made cursor
    };
    HCURSOR CurrentCursor() const { return mCursor; }
    // The cursor behind a handle this system gave out, or null.
    const Cursor* FindCursor(HCURSOR cursor) const;
    int LiveCursorCount() const;

    struct Warp
    {
        HWND window;
        int x;
        int y; // client coordinates after clamping
    };
    const std::vector<Warp>& Warps() const { return mWarps; }

protected:
    std::unique_ptr<WindowRecord> NewWindow(const std::string& title, int x, int y, int width, int height,
                                            bool visible) override;
    void ReleaseWindow(HWND window, WindowRecord& record) override;

private:
    struct Window : WindowRecord
    {
        std::string title;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool visible = false;
        bool fullScreen = false;
        int raises = 0;
    };

    Window* Find(HWND window) const { return static_cast<Window*>(FindRecord(window)); }
    WPARAM MouseKeyState() const;

    std::unique_ptr<AppClock> mOwnClock;
    AppClock* mClock;
    int mScreenWidth;
    int mScreenHeight;
    int mCursorX = 0;
    int mCursorY = 0;
    WPARAM mButtons = 0;
    SystemKeys mKeys;
    HWND mCapture = nullptr;
    std::vector<MessageBoxRecord> mMessageBoxes;
    std::deque<int> mMessageBoxAnswers;
    int mWorkLeft = 0;
    int mWorkTop = 0;
    int mWorkRight;
    int mWorkBottom;
    HWND mActive = nullptr;
    std::vector<std::unique_ptr<Cursor>> mCursors;
    HCURSOR mCursor = nullptr;
    std::string mClipboard;
    std::vector<Warp> mWarps;
    // A present copies its frame as it came: the unshown top bytes are cleared once it is read, as
    // most frames never are (a pass over every pixel was a quarter of a headless game's frame under
    // the sanitizers).
    mutable Frame mLastFrame;
    mutable bool mLastFrameShown = true;
    int mPresentCount = 0;
    bool mPresentFails = false;
};

} // namespace Platform
