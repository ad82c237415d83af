#pragma once
// Windows without a display: a message queue fed by injected input, a pointer position, a fixed
// screen size, and message boxes that print their text on standard error, answer with their default
// button and are kept for tests to read. Mouse moves coalesce like the system queue's: a move that
// arrives while the last waiting message is a move of the same window with the same buttons replaces it.
// Presented frames are kept (the last one per system) for tests to read back.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "WindowSystem.h"

namespace Platform
{

class HeadlessWindowSystem : public WindowSystem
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

    HWND CreateAppWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                         WindowProcedure procedure) override;
    void DestroyAppWindow(HWND window) override;
    void SetUserData(HWND window, void* data) override;
    void* GetUserData(HWND window) override;

    bool PeekMessage(MSG& out) override;
    LRESULT DispatchMessage(const MSG& msg) override;
    LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetTimer(HWND window, uint32_t intervalMs) override;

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

    // Injected input. Mouse positions are in the client coordinates of `window`.
    void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void InjectMouseMove(HWND window, int x, int y);
    void InjectMouseButton(HWND window, UINT message, int x, int y);
    void InjectWheel(HWND window, int delta);
    void InjectKeyDown(HWND window, int key);
    void InjectKeyUp(HWND window, int key);
    void InjectChar(HWND window, int ch);
    void SetCursorScreenPos(int x, int y);
    void MoveWindow(HWND window, int x, int y);

    size_t PendingMessageCount() const { return mQueue.size(); }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return mMessageBoxes; }
    HWND CaptureWindow() const { return mCapture; }
    bool IsWindow(HWND window) const { return Find(window) != nullptr; }

    struct Frame
    {
        HWND window = nullptr;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // width * height, rows packed
    };
    const Frame& LastFrame() const { return mLastFrame; }
    int PresentCount() const { return mPresentCount; }
    // Makes the next presents fail (as a lost output does) until cleared.
    void SetPresentFails(bool fails) { mPresentFails = fails; }

private:
    struct Window
    {
        std::string title;
        int x, y, width, height;
        bool visible;
        bool fullScreen;
        WindowProcedure procedure;
        void* userData;
        uint32_t timerInterval;
        uint32_t lastTimer;
        int raises;
    };

    Window* Find(HWND window) const;
    WPARAM MouseKeyState() const;

    std::unique_ptr<AppClock> mOwnClock;
    AppClock* mClock;
    int mScreenWidth;
    int mScreenHeight;
    std::vector<std::unique_ptr<Window>> mWindows;
    std::deque<MSG> mQueue;
    int mCursorX = 0;
    int mCursorY = 0;
    WPARAM mButtons = 0;
    HWND mCapture = nullptr;
    std::vector<MessageBoxRecord> mMessageBoxes;
    Frame mLastFrame;
    int mPresentCount = 0;
    bool mPresentFails = false;
};

} // namespace Platform
