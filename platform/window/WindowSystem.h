#pragma once
// Windows and their messages, as the application's window procedure and main loop use them. The
// headless backend (HeadlessWindowSystem) serves tests and replays; a display backend implements
// the same interface. Messages carry Windows message and key numbers (WindowTypes.h).
//
//   Clock()                     the application's millisecond clock
//   CreateAppWindow(...)        a window whose messages go to `procedure`, holding `userData`;
//                               WM_CREATE is sent to it before this returns; null on failure
//   DestroyAppWindow(window)    WM_DESTROY is sent to its procedure first
//   SetUserData/GetUserData     one pointer kept with the window (the application)
//   PeekMessage(out)            takes the next waiting message; false when none waits. A window with
//                               a timer gets WM_TIMER when nothing else waits and its interval passed.
//                               The session's end (SessionEnd.h) comes to every window as
//                               WM_ENDSESSION (wParam TRUE)
//   DispatchMessage(msg)        hands the message to its window's procedure
//   DefWindowProc(...)          the default processing of a message
//   SetTimer(window, ms)        WM_TIMER every `ms` milliseconds (0 stops it)
//   GetCursorPos(x, y)          the pointer in screen coordinates
//   ClientOrigin(window)        screen position of the client area's top-left corner
//   GetRestoredPosition(w, x, y) the window's position when it is shown normally (not minimised
//                               or maximised); false otherwise
//   WindowFromPoint(x, y)       the window under a screen point, or null
//   SetCapture/ReleaseCapture   the window that receives the mouse while a button is held
//   ShowMessageBox(...)         a modal box with the buttons `type` names; the pressed button's id
//   ScreenSize(w, h)            the desktop size in pixels
//   PresentFrame(window, ...)   shows a frame of 0x00RRGGBB pixels (`pitch` bytes a row; the top
//                               byte is ignored) in the window's client area, letterboxed when
//                               full screen; false when the output is lost and the caller should
//                               re-initialise
//   SetFullScreen(window, on)   desktop-sized borderless window (on) or the normal window; the
//                               desktop mode never changes; false when it cannot
//   IsFullScreen(window)        whether the window is full screen now
//   RaiseWindow(window)         restores the window when minimised and brings it to the front
//   GetWorkArea(l, t, r, b)     the desktop area windows are placed in (without panels)
//   PlaceWindow(w, x, y, cw, ch) moves the window's client area to (x, y), sized cw x ch
//   GetClientSize(w, cw, ch)    the client area's current size; false for an unknown window
//   ShowAppWindow(w, command)   SW_SHOW, SW_SHOWNORMAL, SW_SHOWNOACTIVATE, SW_HIDE, SW_RESTORE;
//                               every command but SW_SHOWNOACTIVATE and SW_HIDE also activates it
//   GetActiveWindow()           the window that has the keyboard focus, or null
//   LoadSystemCursor(id)        IDC_ARROW, IDC_HAND or IDC_IBEAM; null for another id
//   CreateMaskCursor(...)       a monochrome cursor from AND and XOR masks (1 bit a pixel, rows of
//                               width / 8 bytes, most significant bit first) with its hot spot
//   SetCursor(cursor)           the pointer's shape over the application's windows; null hides it
//   DestroyCursor(cursor)       frees a made cursor; a system cursor is left alone
//   GetClipboardText/SetClipboardText  the clipboard's text, Windows-1252 like the game's text
//   WarpPointer(w, x, y)        moves the pointer to client coordinates, kept in the client area;
//                               false when the backend cannot move the pointer
//   IsPointerInside(w)          whether the pointer is over the window's client area
//   GetPointerInClient(w, ...)  the pointer in the window's client coordinates and the client size;
//                               the one call that is safe from any thread (the cursor thread)

#include <cstdint>
#include <string>

#include "AppClock.h"
#include "WindowTypes.h"

namespace Platform
{

using WindowProcedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    virtual AppClock& Clock() = 0;

    virtual HWND CreateAppWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                                 WindowProcedure procedure, void* userData = nullptr) = 0;
    virtual void DestroyAppWindow(HWND window) = 0;
    virtual void SetUserData(HWND window, void* data) = 0;
    virtual void* GetUserData(HWND window) = 0;

    virtual bool PeekMessage(MSG& out) = 0;
    virtual LRESULT DispatchMessage(const MSG& msg) = 0;
    virtual LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void SetTimer(HWND window, uint32_t intervalMs) = 0;

    virtual void GetCursorPos(int& x, int& y) = 0;
    virtual void ClientOrigin(HWND window, int& x, int& y) = 0;
    virtual bool GetRestoredPosition(HWND window, int& x, int& y) = 0;
    virtual HWND WindowFromPoint(int x, int y) = 0;
    virtual void SetCapture(HWND window) = 0;
    virtual void ReleaseCapture() = 0;

    virtual int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                               int type) = 0;
    virtual void ScreenSize(int& width, int& height) = 0;

    virtual bool PresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitch) = 0;
    virtual bool SetFullScreen(HWND window, bool fullScreen) = 0;
    virtual bool IsFullScreen(HWND window) = 0;
    virtual void RaiseWindow(HWND window) = 0;

    virtual void GetWorkArea(int& left, int& top, int& right, int& bottom) = 0;
    virtual void PlaceWindow(HWND window, int x, int y, int clientWidth, int clientHeight) = 0;
    virtual bool GetClientSize(HWND window, int& width, int& height) = 0;
    virtual void ShowAppWindow(HWND window, int command) = 0;
    virtual HWND GetActiveWindow() = 0;

    virtual HCURSOR LoadSystemCursor(int id) = 0;
    virtual HCURSOR CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width, int height,
                                     int hotX, int hotY) = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    virtual void DestroyCursor(HCURSOR cursor) = 0;

    virtual std::string GetClipboardText() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;

    virtual bool WarpPointer(HWND window, int x, int y) = 0;
    virtual bool IsPointerInside(HWND window) = 0;
    virtual bool GetPointerInClient(HWND window, int& x, int& y, int& clientWidth, int& clientHeight) = 0;

    // Queues a message for `window`; the message pump delivers it after what is already queued.
    virtual void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The backend in use. Until one is installed it is a headless backend on the real clock.
WindowSystem& GetWindowSystem();
// Installs a backend (not owned); null goes back to the default.
void SetWindowSystem(WindowSystem* system);

// The answer a message box of `type` gives when nobody presses a button: its default button.
int DefaultMessageBoxAnswer(int type);
// UTF-8 of wide text (16-bit values; an unpaired surrogate becomes U+FFFD).
std::string WideToUtf8(const std::wstring& text);

} // namespace Platform
