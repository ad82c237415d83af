/*
 * Feeds hand-built SDL events to the translator and compares the window messages it appends to a
 * vector. Builder functions zero an event and fill in just the fields a test needs; a table then
 * pairs timed events with expected messages. The translator remembers held keys, held buttons and
 * the last press from one call to the next, so the order and times of events matter and each table
 * row starts with a new one. The later tests look at that memory: modifiers shown in mouse
 * messages, and everything forgotten when focus is lost.
 */
#include "SdlEventTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Any non-null value will do: the tests only check that it comes back in each message's hwnd.
HWND const kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(3));

SDL_Event Button(bool down, int button, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(button);
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Key(bool down, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Wheel(int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

struct Timed
{
    SDL_Event event;
    // Milliseconds from the start of the row; the loop adds 1000 before passing it on.
    uint32_t time;
};

struct Expected
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Case
{
    const char* name;
    std::vector<Timed> events;
    std::vector<Expected> messages;
};

} // namespace

TEST(SdlEventTranslatorTest, EventsBecomeTheSystemsMessages)
{
    const LPARAM at10 = MAKELPARAM(10, 20);
    // Two pixels off on both axes, which still pairs as a double-click, while the row at x 13 is
    // three off and does not. In time, 400 ms pairs and 501 does not.
    const LPARAM at12 = MAKELPARAM(12, 22);
    // Lowest bit: a repeat count of 1. Bits 30 and 31: the key was down and is now going up.
    // Starting from an unsigned number keeps a wider LPARAM free of sign extension. The 0x20000000
    // in the Alt rows is bit 29, set while Alt is held, so Alt's own release comes without it.
    const LPARAM up = static_cast<LPARAM>(0xC0000001u);
    // A double-click uses up its pair, so a third quick press is a plain press again. Ctrl+C gives
    // character 3, the letter's place in the alphabet. In the text row the euro sign becomes 0x80,
    // its Windows-1252 byte, and the last character has no place in that code page and gives no
    // message. F4 makes no character, so no WM_SYSCHAR follows it.
    const Case cases[] = {
        {"single click",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20), 0}, {Button(false, SDL_BUTTON_LEFT, 10, 20), 50}},
         {{WM_LBUTTONDOWN, MK_LBUTTON, at10}, {WM_LBUTTONUP, 0, at10}}},
        {"double-click within time and slop",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20), 0},
          {Button(false, SDL_BUTTON_LEFT, 10, 20), 50},
          {Button(true, SDL_BUTTON_LEFT, 12, 22), 400}},
         {{WM_LBUTTONDOWN, MK_LBUTTON, at10}, {WM_LBUTTONUP, 0, at10}, {WM_LBUTTONDBLCLK, MK_LBUTTON, at12}}},
        {"third press starts afresh",
         {{Button(true, SDL_BUTTON_RIGHT, 10, 20), 0},
          {Button(true, SDL_BUTTON_RIGHT, 10, 20), 100},
          {Button(true, SDL_BUTTON_RIGHT, 10, 20), 200}},
         {{WM_RBUTTONDOWN, MK_RBUTTON, at10},
          {WM_RBUTTONDBLCLK, MK_RBUTTON, at10},
          {WM_RBUTTONDOWN, MK_RBUTTON, at10}}},
        {"too slow for a double-click",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20), 0}, {Button(true, SDL_BUTTON_LEFT, 10, 20), 501}},
         {{WM_LBUTTONDOWN, MK_LBUTTON, at10}, {WM_LBUTTONDOWN, MK_LBUTTON, at10}}},
        {"too far for a double-click",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20), 0}, {Button(true, SDL_BUTTON_LEFT, 13, 20), 100}},
         {{WM_LBUTTONDOWN, MK_LBUTTON, at10}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(13, 20)}}},
        {"another button between breaks the pair",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20), 0},
          {Button(true, SDL_BUTTON_RIGHT, 10, 20), 50},
          {Button(true, SDL_BUTTON_LEFT, 10, 20), 100}},
         {{WM_LBUTTONDOWN, MK_LBUTTON, at10},
          {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at10},
          {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at10}}},
        {"middle presses stay presses",
         {{Button(true, SDL_BUTTON_MIDDLE, 10, 20), 0}, {Button(true, SDL_BUTTON_MIDDLE, 10, 20), 50}},
         {{WM_MBUTTONDOWN, MK_MBUTTON, at10}, {WM_MBUTTONDOWN, MK_MBUTTON, at10}}},
        {"wheel in steps of 120",
         {{Wheel(1), 0}, {Wheel(-2), 0}},
         {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0}, {WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0}}},
        {"plain key with its character",
         {{Key(true, SDLK_RETURN), 0}, {Key(false, SDLK_RETURN), 0}},
         {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13, 1}, {WM_KEYUP, VK_RETURN, up}}},
        {"Alt+key is a system key",
         {{Key(true, SDLK_LALT), 0},
          {Key(true, SDLK_RETURN), 0},
          {Key(false, SDLK_RETURN), 0},
          {Key(false, SDLK_LALT), 0}},
         {{WM_SYSKEYDOWN, VK_MENU, 0x20000001},
          {WM_SYSKEYDOWN, VK_RETURN, 0x20000001},
          {WM_SYSCHAR, 13, 0x20000001},
          {WM_SYSKEYUP, VK_RETURN, up | 0x20000000},
          {WM_SYSKEYUP, VK_MENU, up}}},
        {"Alt+F4",
         {{Key(true, SDLK_RALT), 0}, {Key(true, SDLK_F4), 0}},
         {{WM_SYSKEYDOWN, VK_MENU, 0x20000001}, {WM_SYSKEYDOWN, VK_F4, 0x20000001}}},
        {"Ctrl+letter makes a control character",
         {{Key(true, SDLK_LCTRL), 0}, {Key(true, SDLK_c), 0}},
         {{WM_KEYDOWN, VK_CONTROL, 1}, {WM_KEYDOWN, 'C', 1}, {WM_CHAR, 3, 1}}},
        {"text as Windows-1252",
         {{Text("a\xc3\xa9\xe2\x82\xac\xe4\xb8\x80"), 0}},
         {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x80, 1}}},
        {"focus",
         {{WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 0}, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 0}},
         {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATEAPP, 0, 0}}},
        {"resize, minimise, maximise and restore",
         {{WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), 0},
          {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), 0},
          {WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), 0},
          {WindowEvent(SDL_WINDOWEVENT_RESTORED), 0}},
         {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768)},
          {WM_SIZE, SIZE_MINIMIZED, 0},
          {WM_SIZE, SIZE_MAXIMIZED, 0},
          {WM_SIZE, SIZE_RESTORED, 0}}},
        {"move, paint and close",
         {{WindowEvent(SDL_WINDOWEVENT_MOVED, 64, 80), 0},
          {WindowEvent(SDL_WINDOWEVENT_EXPOSED), 0},
          {WindowEvent(SDL_WINDOWEVENT_CLOSE), 0}},
         {{WM_MOVE, 0, MAKELPARAM(64, 80)}, {WM_PAINT, 0, 0}, {WM_CLOSE, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New for each row, or a press at the end of one row could pair with the first press of
        // the next.
        Platform::SdlEventTranslator translator;
        std::vector<MSG> out;
        for (const Timed& timed : c.events)
            translator.Translate(timed.event, kWindow, 1000 + timed.time, out);
        // Fatal, as the loop reads both lists by the same index; a mismatch therefore also ends
        // the rows after it.
        ASSERT_EQ(out.size(), c.messages.size());
        for (size_t i = 0; i < out.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i].hwnd, kWindow);
            EXPECT_EQ(out[i].message, c.messages[i].message);
            EXPECT_EQ(out[i].wParam, c.messages[i].wParam);
            // The 0 in the wheel rows is a filler, so it is not compared.
            if (c.messages[i].message != WM_MOUSEWHEEL)
            {
                EXPECT_EQ(out[i].lParam, c.messages[i].lParam);
            }
        }
    }
}

TEST(SdlEventTranslatorTest, ShiftAndControlShowInMouseMessages)
{
    Platform::SdlEventTranslator translator;
    std::vector<MSG> out;
    // Left Shift and right Ctrl: the key of either side has to count as the modifier.
    translator.Translate(Key(true, SDLK_LSHIFT), kWindow, 0, out);
    translator.Translate(Key(true, SDLK_RCTRL), kWindow, 0, out);
    // Drops the two key messages themselves; only the translator's memory of the keys matters from
    // here.
    out.clear();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -5;
    motion.motion.y = 7;
    translator.Translate(motion, kWindow, 0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_MOUSEMOVE);
    // Nothing in the zeroed motion event says that keys are held, so both bits come from the
    // earlier key events.
    EXPECT_EQ(out[0].wParam, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), 7);
}

TEST(SdlEventTranslatorTest, LosingFocusForgetsHeldKeysAndButtons)
{
    Platform::SdlEventTranslator translator;
    std::vector<MSG> out;
    // Alt and the button go down and are never released, as happens when another window takes the
    // focus and receives the releases.
    translator.Translate(Key(true, SDLK_LALT), kWindow, 0, out);
    translator.Translate(Button(true, SDL_BUTTON_LEFT, 1, 1), kWindow, 0, out);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kWindow, 0, out);
    out.clear();
    // With Alt still remembered this would be WM_SYSKEYDOWN, and the press after it, at the same
    // spot within 100 ms, would be a double-click.
    translator.Translate(Key(true, SDLK_a), kWindow, 0, out);
    translator.Translate(Button(true, SDL_BUTTON_LEFT, 1, 1), kWindow, 100, out);
    // One message for each event: a letter key alone gives no WM_CHAR, since its character arrives
    // as a text event.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, WM_KEYDOWN);
    EXPECT_EQ(out[1].message, WM_LBUTTONDOWN);
}

TEST(SdlEventTranslatorTest, KeysWithoutANumberAreDropped)
{
    // Letters map to their capital and digits to themselves, keypad Enter shares VK_RETURN, and 0
    // means that the key has no number, in which case Translate adds nothing.
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDLK_a), 'A');
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDLK_7), '7');
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDLK_F12), VK_F12);
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDLK_KP_ENTER), VK_RETURN);
    EXPECT_EQ(Platform::VirtualKeyFromSdl(SDLK_AUDIOMUTE), 0);
    Platform::SdlEventTranslator translator;
    std::vector<MSG> out;
    translator.Translate(Key(true, SDLK_AUDIOMUTE), kWindow, 0, out);
    EXPECT_TRUE(out.empty());
}
