/*
 * Gives portable code the Windows vocabulary of handles, messages, keys and message box flags,
 * plus the MSG structure that carries one message. The helpers at the end pack two 16-bit values
 * into one message parameter and take them out again with their sign.
 */
#pragma once
// Window, message and key numbers with the names and values the system's code and data use.
// Demo recordings store message and key numbers, so every value here is fixed.

#include <cstdint>

#include "WinTypes.h"

// The three handles point to different structs that are only declared here, so the compiler
// refuses an HCURSOR where an HWND is wanted.
typedef struct WindowHandle__* HWND;
typedef struct CursorHandle__* HCURSOR;
typedef struct RegistryKey__* HKEY;
typedef unsigned int UINT;
// Pointer-sized, so a message can carry an address. WPARAM is unsigned and LPARAM signed, which
// decides how a 32-bit value widens on a 64-bit build.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// A macro because reinterpret_cast is not allowed in a constexpr value.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// Carries a character in wParam, where WM_KEYDOWN carries a virtual key number.
constexpr UINT WM_CHAR = 0x0102;
// The SYS forms come for keys struck while Alt is held, so code that must see those keys has to
// handle both sets.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Start of the numbers left to a program's own messages, written as WM_USER + n to keep clear of
// the system's above.
constexpr UINT WM_USER = 0x0400;

// A mouse button pressed or let go (left, right or middle): not a move, a double click or the wheel.
constexpr bool IsMouseButtonMessage(UINT message)
{
    return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP;
}

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
// Shows the window but leaves the active window as it is, unlike SW_SHOW.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// System cursors.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_HAND = 32649;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_CLOSE = 0xF060;
// Windows uses the low four bits of wParam itself, so mask before comparing: 0xF063 & 0xFFF0 gives
// SC_CLOSE.
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// Mouse-key state bits in wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Single bits that combine, so test them with & and not ==: the left button with Ctrl held gives
// 0x0009.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of an ordinary wheel. Finer wheels send smaller amounts, which have to be added up to
// reach a notch.
constexpr int WHEEL_DELTA = 120;

// Virtual key numbers.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
// Ctrl+Break, a key in the midst of the mouse buttons: a range test from VK_LBUTTON to VK_MBUTTON
// would take it in.
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key.
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// Letters and the digit row have no names here because their key numbers are their ASCII codes:
// 'A' is 0x41 and '0' is 0x30.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The ten are consecutive, so key - VK_NUMPAD0 is the digit: 0x67 - 0x60 = 7.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Key messages on Windows carry the sideless VK_SHIFT, VK_CONTROL and VK_MENU; these sided numbers
// serve for asking about a key's state.
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// Which character the numbered OEM keys type depends on the keyboard layout, so text belongs to
// WM_CHAR and not to these.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;

// Message box types and answers.
constexpr int MB_OK = 0x00000000;
// The button sets are numbers, not flags, so a box takes just one of them. It is joined by | with
// one icon and one default button: MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 is 0x134, and &
// MB_TYPEMASK gets the 4 back.
constexpr int MB_OKCANCEL = 0x00000001;
constexpr int MB_ABORTRETRYIGNORE = 0x00000002;
constexpr int MB_YESNOCANCEL = 0x00000003;
constexpr int MB_YESNO = 0x00000004;
constexpr int MB_RETRYCANCEL = 0x00000005;
constexpr int MB_TYPEMASK = 0x0000000F;
constexpr int MB_ICONERROR = 0x00000010;
constexpr int MB_ICONQUESTION = 0x00000020;
// Equal to MB_ICONERROR | MB_ICONQUESTION, so testing a single icon bit would mistake a warning
// for either; compare the whole hex digit.
constexpr int MB_ICONWARNING = 0x00000030;
constexpr int MB_ICONINFORMATION = 0x00000040;
constexpr int MB_DEFBUTTON1 = 0x00000000;
constexpr int MB_DEFBUTTON2 = 0x00000100;
constexpr int MB_DEFBUTTON3 = 0x00000200;
// Isolates the default button: 0x134 & 0xF00 is 0x100, the second one.
constexpr int MB_DEFMASK = 0x00000F00;
constexpr int MB_TOPMOST = 0x00040000;

// Answers start at 1; the system's message box returns 0 when it fails.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The fields of one window message that the system's code uses.
struct MSG
{
    // Callers fill this by position, as in MSG{window, message, wParam, lParam}, so the order of
    // the fields must stay.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr inline LPARAM MAKELPARAM(int low, int high)
{
    // Masking keeps a negative low half from spilling into the high one: (-3, 5) gives 0x0005FFFD.
    // The step through int32_t makes a negative high half give a negative LPARAM on 64-bit builds
    // too.
    return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                                                    static_cast<uint32_t>(low & 0xFFFF)));
}
constexpr inline WPARAM MAKEWPARAM(int low, int high)
{
    // Without the signed step the upper half of a 64-bit WPARAM stays zero: a high half of -120
    // gives 0xFF880000.
    return static_cast<WPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<uint32_t>(low & 0xFFFF));
}
constexpr inline int GET_X_LPARAM(LPARAM lParam)
{
    // The int16_t cast brings the sign back: 0xFFFD becomes -3, a point left of the origin, where
    // the mask alone would give 65533.
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
}
constexpr inline int GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}
constexpr inline int GET_WHEEL_DELTA_WPARAM(WPARAM wParam)
{
    // The shift drops the MK_ bits in the low half; 0xFF88 above them becomes -120, one notch
    // back.
    return static_cast<int16_t>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFF);
}
