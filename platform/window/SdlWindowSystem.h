#pragma once
// Windows on an SDL2 display: SDL events become the system's messages (SdlEventTranslator), frames
// go through a streaming texture, full screen is a desktop-sized borderless window with the picture
// letterboxed (the desktop mode never changes), and mouse positions are in picture pixels. A window
// of size 0 (the invisible message window) has no SDL window behind it. A lost X display is the
// session's end (DisplayLoss.h); a message box closes at the session's end (MessageBoxProcess.h).

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SdlEventTranslator.h"
#include "WindowSystemBase.h"

namespace Platform
{

class SdlWindowSystem : public WindowSystemBase
{
public:
    // Null when no display can be opened.
    static std::unique_ptr<SdlWindowSystem> Open();
    ~SdlWindowSystem() override;

    AppClock& Clock() override { return mClock; }

    // The display's events join the queue when nothing else waits.
    bool PeekMessage(MSG& out) override;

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

    void GetWorkArea(int& left, int& top, int& right, int& bottom) override;
    void PlaceWindow(HWND window, int x, int y, int clientWidth, int clientHeight) override;
    bool GetClientSize(HWND window, int& width, int& height) override;
    void ShowAppWindow(HWND window, int command) override;
    HWND GetActiveWindow() override;
    void RaiseWindow(HWND window) override { ShowAppWindow(window, SW_RESTORE); }

    HCURSOR LoadSystemCursor(int id) override;
    HCURSOR CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width, int height, int hotX,
                             int hotY) override;
    void SetCursor(HCURSOR cursor) override;
    void DestroyCursor(HCURSOR cursor) override;

    std::string GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;

    bool WarpPointer(HWND window, int x, int y) override;
    bool IsPointerInside(HWND window) override;
    bool GetPointerInClient(HWND window, int& x, int& y, int& clientWidth, int& clientHeight) override;

    // The SDL window behind a handle; null for the invisible window or an unknown handle.
    SDL_Window* SdlWindowOf(HWND window) const;

protected:
    std::unique_ptr<WindowRecord> NewWindow(const std::string& title, int x, int y, int width, int height,
                                            bool visible) override;
    void ReleaseWindow(HWND window, WindowRecord& record) override;

private:
    struct Window : WindowRecord
    {
        SDL_Window* sdl = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        int width = 0; // client size in picture pixels
        int height = 0;
        bool fullScreen = false;
        // The window's place before it went full screen.
        int restoreX = 0;
        int restoreY = 0;
        int restoreWidth = 0;
        int restoreHeight = 0;
    };

    SdlWindowSystem() = default;
    Window* Find(HWND window) const { return static_cast<Window*>(FindRecord(window)); }
    Window* At(size_t index) const { return static_cast<Window*>(RecordAt(index)); }
    HWND HandleOfSdl(uint32_t windowId) const;
    void PumpEvents();
    // Shows the window's last frame again (after an expose or a size change).
    bool Repaint(Window& record);
    // The pointer's window position in picture pixels (through the letterbox when full screen).
    void WindowToPicture(const Window& record, int& x, int& y) const;

    SystemClock mClock;
    SdlEventTranslator mTranslator;
    std::vector<SDL_Cursor*> mSystemCursors;
    // The pointer as the last event placed it, in the client coordinates of `mPointerWindow` (under
    // the window lock): the cursor thread reads it without touching the display connection.
    HWND mPointerWindow = nullptr;
    int mPointerX = 0;
    int mPointerY = 0;
};

} // namespace Platform
