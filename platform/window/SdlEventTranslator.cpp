/*
 * Translate takes one SDL event and appends zero or more messages to the caller's vector, leaving
 * buttons, keys, text and window events to a helper each. State is carried from event to event:
 * held buttons, Shift and the key tracker make up KeyState, the last pointer position goes into
 * wheel messages, and the last press decides double-clicks. Events therefore have to be fed in the
 * order they happened. A key press adds a character message for control characters, while
 * printable text comes as an SDL event of its own. Losing the focus clears what is held, as the
 * releases may go to another window.
 */
#include "SdlEventTranslator.h"

#include <cstdlib>
#include <string>

#include "Cp1252.h"

namespace Platform
{

namespace
{

struct KeyPair
{
    SDL_Keycode sdl;
    int vk;
};

// Keys outside the letter, digit and F1 to F12 ranges. Several SDL keys may share a number: both
// Shift keys give VK_SHIFT and the keypad's Enter gives VK_RETURN, so wParam does not tell them
// apart.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD1},
    {SDLK_KP_2, VK_NUMPAD2},
    {SDLK_KP_3, VK_NUMPAD3},
    {SDLK_KP_4, VK_NUMPAD4},
    {SDLK_KP_5, VK_NUMPAD5},
    {SDLK_KP_6, VK_NUMPAD6},
    {SDLK_KP_7, VK_NUMPAD7},
    {SDLK_KP_8, VK_NUMPAD8},
    {SDLK_KP_9, VK_NUMPAD9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// The characters the system's key translation makes from keys that give no text.
int ControlCharacter(int vk, bool control)
{
    switch (vk)
    {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        // With Control held a letter gives its place in the alphabet: C is 67 - 65 + 1 = 3.
        // Without Control it gives 0, as its character then arrives as text input.
        return control && vk >= 'A' && vk <= 'Z' ? vk - 'A' + 1 : 0;
    }
}

} // namespace

// Letters, digits and F1 to F12 run without gaps in both numberings, so an offset is enough:
// SDLK_c is 2 past SDLK_a and gives 65 + 2 = 67. The rest are looked up in the table.
int VirtualKeyFromSdl(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<int>(key - SDLK_a) + 'A';
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<int>(key - SDLK_0) + '0';
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<int>(key - SDLK_F1) + VK_F1;
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == key)
            return pair.vk;
    return 0;
}

void SdlEventTranslator::Reset()
{
    mButtons = 0;
    mShift = false;
    mKeys.Reset();
    // A press from before the focus loss must not pair with one after it. The pointer position is
    // kept.
    mClickButton = 0;
}

// The wParam of mouse messages: the left button held with Shift gives 1 | 4 = 5.
WPARAM SdlEventTranslator::KeyState() const
{
    return mButtons | (mShift ? MK_SHIFT : 0) | (mKeys.ControlHeld() ? MK_CONTROL : 0);
}

void SdlEventTranslator::Translate(const SDL_Event& event, HWND window, uint32_t nowMs, std::vector<MSG>& out)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        // Kept for wheel messages, whose SDL event is not asked for a position.
        mMouseX = event.motion.x;
        mMouseY = event.motion.y;
        out.push_back(MSG{window, WM_MOUSEMOVE, KeyState(), MAKELPARAM(mMouseX, mMouseY)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MouseButton(event.button, window, nowMs, out);
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its turn with the opposite sign, which is undone here. A purely
        // sideways turn has y 0 and makes no message; two notches make 240.
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches != 0)
            // The position of a wheel message is in screen coordinates; the application reads
            // only the turn, so the client position stands in for it.
            out.push_back(MSG{window, WM_MOUSEWHEEL,
                              MAKEWPARAM(static_cast<int>(KeyState()), notches * WHEEL_DELTA),
                              MAKELPARAM(mMouseX, mMouseY)});
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event.key, window, out);
        break;
    case SDL_TEXTINPUT:
        Text(event.text.text, window, out);
        break;
    case SDL_WINDOWEVENT:
        Window(event.window, window, out);
        break;
    default:
        break;
    }
}

void SdlEventTranslator::MouseButton(const SDL_MouseButtonEvent& button, HWND window, uint32_t nowMs,
                                     std::vector<MSG>& out)
{
    UINT down;
    UINT up;
    // Left at 0 for a button without a double-click message; isDouble tests it.
    UINT doubleClick = 0;
    WPARAM bit;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        down = WM_LBUTTONDOWN, up = WM_LBUTTONUP, doubleClick = WM_LBUTTONDBLCLK, bit = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, doubleClick = WM_RBUTTONDBLCLK, bit = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        // The application takes no middle double-click: every middle press is a plain press.
        down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, bit = MK_MBUTTON;
        break;
    default:
        // Other buttons make no message and leave the position and the held state alone.
        return;
    }
    mMouseX = button.x;
    mMouseY = button.y;
    LPARAM position = MAKELPARAM(button.x, button.y);
    if (button.type == SDL_MOUSEBUTTONUP)
    {
        // The bit changes before KeyState is read: a release no longer reports its own button, and
        // a press below already does.
        mButtons &= ~bit;
        out.push_back(MSG{window, up, KeyState(), position});
        return;
    }
    mButtons |= bit;
    // The system's rule: a second press of the same button soon enough and near enough to the
    // first is a double-click; the press after a double-click starts afresh.
    bool isDouble =
        doubleClick != 0 && mClickButton == button.button && nowMs - mClickTime <= kDoubleClickMs &&
        std::abs(button.x - mClickX) <= kDoubleClickSlop && std::abs(button.y - mClickY) <= kDoubleClickSlop;
    // No SDL button is numbered 0, so the next press cannot match: presses at 0, 200 and 400 ms in
    // one place give down, double-click, down.
    if (isDouble)
        mClickButton = 0;
    else
    {
        // Any button handled here replaces the remembered press, so a middle press between two
        // left ones keeps them from pairing.
        mClickButton = button.button;
        // Both times are unsigned 32-bit values, so their difference stays right when the clock
        // wraps round to 0.
        mClickTime = nowMs;
        mClickX = button.x;
        mClickY = button.y;
    }
    out.push_back(MSG{window, isDouble ? doubleClick : down, KeyState(), position});
}

void SdlEventTranslator::Key(const SDL_KeyboardEvent& key, HWND window, std::vector<MSG>& out)
{
    int vk = VirtualKeyFromSdl(key.keysym.sym);
    if (vk == 0)
        return;
    bool pressed = key.type == SDL_KEYDOWN;
    if (vk == VK_SHIFT)
        mShift = pressed;
    // The tracker hears of the key before AltFlag and ControlHeld are asked below. Its answer
    // chooses between the plain and the WM_SYS messages.
    const bool system = mKeys.Key(vk, pressed);
    // Bit 0 is a repeat count of 1, bit 30 says the key was down before and bit 31 that it is
    // being released: 1 for a first press, 0x40000001 for a repeat, 0xC0000001 for a release.
    const LPARAM flags =
        (pressed ? (key.repeat ? 0x40000001 : 1) : static_cast<LPARAM>(0xC0000001u)) | mKeys.AltFlag(system);
    UINT message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(MSG{window, message, static_cast<WPARAM>(vk), flags});
    if (!pressed)
        return;
    int ch = ControlCharacter(vk, mKeys.ControlHeld());
    if (ch != 0)
        out.push_back(MSG{window, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), flags});
}

void SdlEventTranslator::Text(const char* utf8, HWND window, std::vector<MSG>& out)
{
    bool system = mKeys.AltWithoutControl();
    // One message per converted byte: an e with an acute accent is two bytes in UTF-8 but one
    // WM_CHAR of 0xE9. Without the unsigned cast a signed char would widen such a byte to a huge
    // wParam. Bit 29 in 0x20000001 says that Alt is held.
    for (char ch : Utf8ToCp1252(std::string(utf8)))
        out.push_back(MSG{window, system ? WM_SYSCHAR : WM_CHAR,
                          static_cast<WPARAM>(static_cast<unsigned char>(ch)), system ? 0x20000001 : 1});
}

void SdlEventTranslator::Window(const SDL_WindowEvent& event, HWND window, std::vector<MSG>& out)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back(MSG{window, WM_ACTIVATEAPP, 1, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Reset();
        out.push_back(MSG{window, WM_ACTIVATEAPP, 0, 0});
        break;
    // SDL may send SDL_WINDOWEVENT_RESIZED after this for the same change; that one is not
    // translated, so one resize gives one WM_SIZE.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.push_back(MSG{window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(event.data1, event.data2)});
        break;
    // This event and the next two carry no size, hence the lParam of 0.
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back(MSG{window, WM_SIZE, SIZE_MINIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.push_back(MSG{window, WM_SIZE, SIZE_MAXIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.push_back(MSG{window, WM_SIZE, SIZE_RESTORED, 0});
        break;
    case SDL_WINDOWEVENT_MOVED:
        out.push_back(MSG{window, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2)});
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(MSG{window, WM_PAINT, 0, 0});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(MSG{window, WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
}

} // namespace Platform
