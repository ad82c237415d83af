#pragma once
// Turns SDL events of one window into the Windows messages the application's window procedure
// takes, with their numbers: mouse buttons with the system's double-click rule, the wheel in
// steps of 120, keys as virtual-key numbers (system keys while Alt is held, so Alt+F4 closes),
// characters as Windows-1252 WM_CHAR, focus as WM_ACTIVATEAPP, and size, move, minimise, paint
// and close.

#include <SDL.h>

#include <vector>

#include "SystemKeys.h"
#include "WindowTypes.h"

namespace Platform
{

// The virtual-key number of an SDL key; 0 when there is none.
int VirtualKeyFromSdl(SDL_Keycode key);

class SdlEventTranslator
{
public:
    // The system's defaults: two presses within 500 ms and 4 x 4 pixels make a double-click.
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickSlop = 2;

    // Appends the messages `event` makes for `window`; `nowMs` times double-clicks.
    void Translate(const SDL_Event& event, HWND window, uint32_t nowMs, std::vector<MSG>& out);

    // Forgets held buttons and keys (the window lost the input focus).
    void Reset();

private:
    void MouseButton(const SDL_MouseButtonEvent& button, HWND window, uint32_t nowMs, std::vector<MSG>& out);
    void Key(const SDL_KeyboardEvent& key, HWND window, std::vector<MSG>& out);
    void Text(const char* utf8, HWND window, std::vector<MSG>& out);
    void Window(const SDL_WindowEvent& event, HWND window, std::vector<MSG>& out);
    WPARAM KeyState() const;

    WPARAM mButtons = 0;
    bool mShift = false;
    SystemKeys mKeys;
    int mMouseX = 0;
    int mMouseY = 0;
    // The last press that may begin a double-click: its button (0 none), time and place.
    int mClickButton = 0;
    uint32_t mClickTime = 0;
    int mClickX = 0;
    int mClickY = 0;
};

} // namespace Platform
