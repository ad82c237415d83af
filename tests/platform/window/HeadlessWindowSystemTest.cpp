/*
 * Checks the headless window system through its public calls: tests inject or post messages, drain
 * the queue into a vector and compare, or change a window and read back what was kept. The fixture
 * joins a stepped clock to the window system, so a timer test picks the exact millisecond at which
 * it looks. Windows use RecordMessage<7>, which appends to the global gRecorded; what the
 * procedure was sent is read there, while what waits in the queue is seen through Drain. The tests
 * outside the fixture cover message numbers, coordinate packing, UTF-8 conversion, the installed
 * backend and the system clock.
 */
#include "HeadlessWindowSystem.h"
#include "DrainMessages.h"
#include "RecordingProcedure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class HeadlessWindowSystemTest : public ::testing::Test
{
protected:
    // gRecorded is global and outlives a test, so messages of an earlier one would be counted
    // here. Only the list is cleared: a test that sets gRecorded.system has to put it back to null
    // itself.
    HeadlessWindowSystemTest() { gRecorded.received.clear(); }

    std::vector<MSG> Drain() { return DrainMessages(windows); }

    // Declared before the window system, which takes its address: members are destroyed in reverse
    // order, so the clock outlives its user.
    Platform::SteppedClock clock{5000};
    Platform::HeadlessWindowSystem windows{&clock};
};

} // namespace

TEST(WindowTypesTest, MessageAndKeyNumbersHaveTheirFixedValues)
{
    struct Case
    {
        unsigned actual;
        unsigned expected;
    } cases[] = {
        {WM_MOVE, 0x03},
        {WM_SIZE, 0x05},
        {WM_CLOSE, 0x10},
        {WM_ACTIVATEAPP, 0x1C},
        {WM_KEYDOWN, 0x100},
        {WM_KEYUP, 0x101},
        {WM_CHAR, 0x102},
        {WM_SYSKEYDOWN, 0x104},
        {WM_SYSKEYUP, 0x105},
        {WM_TIMER, 0x113},
        {WM_MOUSEMOVE, 0x200},
        {WM_LBUTTONDOWN, 0x201},
        {WM_LBUTTONUP, 0x202},
        {WM_LBUTTONDBLCLK, 0x203},
        {WM_RBUTTONDOWN, 0x204},
        {WM_RBUTTONUP, 0x205},
        {WM_RBUTTONDBLCLK, 0x206},
        {WM_MBUTTONDOWN, 0x207},
        {WM_MBUTTONUP, 0x208},
        {WM_MOUSEWHEEL, 0x20A},
        {WM_DISPLAYCHANGE, 0x7E},
        {WM_SYSCOLORCHANGE, 0x15},
        {VK_RETURN, 0x0D},
        {VK_SHIFT, 0x10},
        {VK_CONTROL, 0x11},
        {VK_MENU, 0x12},
        {VK_ESCAPE, 0x1B},
        {VK_SPACE, 0x20},
        {VK_LEFT, 0x25},
        {VK_F1, 0x70},
        {VK_F4, 0x73},
        {VK_F12, 0x7B},
        {SC_MONITORPOWER, 0xF170},
        {SC_SCREENSAVE, 0xF140},
        {MB_ICONERROR, 0x10},
        {IDYES, 6},
    };
    // EXPECT and not ASSERT, so one wrong number does not hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(WindowTypesTest, PackedCoordinatesAreSigned16BitWords)
{
    // As a 16-bit word -5 is 0xFFFB; read back without sign extension it would be 65531. A pointer
    // left of or above the client area needs the sign.
    LPARAM packed = MAKELPARAM(-5, 300);
    EXPECT_EQ(GET_X_LPARAM(packed), -5);
    EXPECT_EQ(GET_Y_LPARAM(packed), 300);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -240)), -240);
}

TEST_F(HeadlessWindowSystemTest, MouseMovesCoalesceOnlyWithTheLastMoveOfTheSameWindowAndButtons)
{
    HWND a = windows.CreateAppWindow("a", 0, 0, 100, 100, true, &RecordMessage<7>);
    HWND b = windows.CreateAppWindow("b", 0, 0, 100, 100, true, &RecordMessage<7>);
    // Nine injections give seven messages. Move 2 replaces move 1; b's move stands between 2 and
    // 4, the press between 4 and 5, the key between 5 and 6, so none of those merge; 7 replaces 6.
    windows.InjectMouseMove(a, 1, 1);
    windows.InjectMouseMove(a, 2, 2);
    windows.InjectMouseMove(b, 3, 3);
    windows.InjectMouseMove(a, 4, 4);
    windows.InjectMouseButton(a, WM_LBUTTONDOWN, 4, 4);
    windows.InjectMouseMove(a, 5, 5);
    windows.InjectKeyDown(a, 'K');
    windows.InjectMouseMove(a, 6, 6);
    windows.InjectMouseMove(a, 7, 7);
    std::vector<MSG> got = Drain();
    struct Expected
    {
        HWND window;
        UINT message;
        int x;
    } expected[] = {{a, WM_MOUSEMOVE, 2}, {b, WM_MOUSEMOVE, 3}, {a, WM_MOUSEMOVE, 4}, {a, WM_LBUTTONDOWN, 4},
                    {a, WM_MOUSEMOVE, 5}, {a, WM_KEYDOWN, 0},   {a, WM_MOUSEMOVE, 7}};
    // Fatal on a mismatch, because the loop below indexes expected by the size of got.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].hwnd, expected[i].window) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        // A key message holds no coordinates in lParam; the 0 in its row is only a filler.
        if (expected[i].message != WM_KEYDOWN)
        {
            EXPECT_EQ(GET_X_LPARAM(got[i].lParam), expected[i].x) << i;
        }
    }
    // The move to 5 follows a press with no release, so it reports the left button as held.
    EXPECT_EQ(got[4].wParam, MK_LBUTTON);
}

TEST_F(HeadlessWindowSystemTest, TimerReportsOncePerIntervalWhenNothingElseWaits)
{
    HWND a = windows.CreateAppWindow("a", 0, 0, 10, 10, true, &RecordMessage<7>);
    // Set at 5000 with an interval of 10, the timer is first due at 5010: nothing comes at 5000 or
    // 5009.
    windows.SetTimer(a, 10);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(9);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(1);
    // Injected after the timer fell due, yet delivered first: a timer message is given only once
    // the queue holds nothing else.
    windows.InjectKeyDown(a, 'A');
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_TIMER);
    // 55 ms span five whole intervals but give one message; missed ticks are not made up.
    clock.Advance(55);
    EXPECT_EQ(Drain().size(), 1u);
    // An interval of 0 stops the timer.
    windows.SetTimer(a, 0);
    clock.Advance(100);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(HeadlessWindowSystemTest, DispatchCallsTheWindowProcedure)
{
    HWND a = windows.CreateAppWindow("a", 0, 0, 10, 10, true, &RecordMessage<7>);
    // The 7 is RecordMessage's template argument passed through, so the results of 0 further down
    // show that no procedure answered.
    EXPECT_EQ(windows.DispatchMessage(MSG{a, WM_CHAR, 'x', 1}), 7);
    // Two, because CreateAppWindow has already called the procedure with WM_CREATE, without going
    // through the queue.
    ASSERT_EQ(gRecorded.received.size(), 2u);
    EXPECT_EQ(gRecorded.received[0].message, WM_CREATE);
    EXPECT_EQ(gRecorded.received[1].wParam, static_cast<WPARAM>('x'));
    EXPECT_EQ(windows.DispatchMessage(MSG{nullptr, WM_CHAR, 'x', 1}), 0);

    // Left waiting on purpose: destroying the window must also drop its queued messages, and a
    // later dispatch to the old handle must reach no procedure.
    windows.PostMessage(a, WM_KEYDOWN, 1, 0);
    windows.DestroyAppWindow(a);
    EXPECT_EQ(gRecorded.received.back().message, WM_DESTROY);
    EXPECT_FALSE(windows.IsWindow(a));
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(windows.DispatchMessage(MSG{a, WM_CHAR, 'x', 1}), 0);
}

TEST_F(HeadlessWindowSystemTest, DefaultProcessingClosesOnAltF4AndTheCloseCommand)
{
    HWND a = windows.CreateAppWindow("a", 0, 0, 10, 10, true, &RecordMessage<7>);
    // Only F4 closes; another system key has to leave the queue empty.
    windows.DefWindowProc(a, WM_SYSKEYDOWN, VK_F5, 0);
    EXPECT_TRUE(Drain().empty());
    windows.DefWindowProc(a, WM_SYSKEYDOWN, VK_F4, 0);
    // Both requests arrive as a queued WM_CLOSE, so the window's own procedure still decides what
    // closing means.
    windows.DefWindowProc(a, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_CLOSE);
    EXPECT_EQ(got[1].message, WM_CLOSE);
}

TEST_F(HeadlessWindowSystemTest, PointerAndWindowGeometry)
{
    HWND back = windows.CreateAppWindow("back", 0, 0, 500, 500, true, &RecordMessage<7>);
    HWND front = windows.CreateAppWindow("front", 100, 50, 200, 100, true, &RecordMessage<7>);
    // Newest and largest, so it would win every lookup below if hidden windows counted. At (700,
    // 700) it is the only one there, and the answer is null.
    HWND hidden = windows.CreateAppWindow("hidden", 0, 0, 1000, 1000, false, &RecordMessage<7>);
    EXPECT_EQ(windows.WindowFromPoint(150, 60), front);
    // Right and bottom edges lie outside: front spans x 100 to 299 and y 50 to 149, so (300, 150)
    // falls through to back and (299, 149) is still front.
    EXPECT_EQ(windows.WindowFromPoint(300, 150), back);
    EXPECT_EQ(windows.WindowFromPoint(299, 149), front);
    EXPECT_EQ(windows.WindowFromPoint(700, 700), nullptr);
    int x = 0;
    int y = 0;
    windows.ClientOrigin(front, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_FALSE(windows.GetRestoredPosition(hidden, x, y));
    // Injected positions are relative to the client area, the cursor's to the screen: 100 + 5 and
    // 50 + 6.
    windows.InjectMouseMove(front, 5, 6);
    windows.GetCursorPos(x, y);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 56);
    int w = 0;
    int h = 0;
    windows.ScreenSize(w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
}

TEST_F(HeadlessWindowSystemTest, PresentedFramesAreKeptRowByRowWithoutThePaddingOrTheTopBytes)
{
    HWND window = windows.CreateAppWindow("w", 0, 0, 3, 2, true, &RecordMessage<7>);
    // Pitch of 5 pixels: the two padding words of each row must not reach the kept frame, nor the
    // top byte of a pixel, which a screen does not show.
    const uint32_t pixels[] = {1, 0xFF000002, 3, 0xDEAD, 0xDEAD, 4, 5, 0x80000006, 0xDEAD, 0xDEAD};
    // The pitch is in bytes: 5 pixels of 4 bytes make 20.
    ASSERT_TRUE(windows.PresentFrame(window, pixels, 3, 2, 20));
    EXPECT_EQ(windows.LastFrame().window, window);
    EXPECT_EQ(windows.LastFrame().width, 3);
    EXPECT_EQ(windows.LastFrame().height, 2);
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(windows.PresentCount(), 1);
    // A frame read before, then another presented: the second is shown as it is.
    const uint32_t packed[] = {0xFF000007, 8, 9, 0x01000010, 0x11, 0x12};
    // A pitch of 12 is exactly 3 pixels, so the rows lie without gaps; the top bytes must be
    // dropped on this path too, 0xFF000007 becoming 7.
    ASSERT_TRUE(windows.PresentFrame(window, packed, 3, 2, 12));
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{7, 8, 9, 0x10, 0x11, 0x12}));
    EXPECT_EQ(windows.PresentCount(), 2);

    // A row of 3 pixels needs 12 bytes, so 8 is refused.
    EXPECT_FALSE(windows.PresentFrame(window, pixels, 3, 2, 8)) << "pitch shorter than a row";
    EXPECT_FALSE(windows.PresentFrame(nullptr, pixels, 3, 2, 20)) << "no such window";
    windows.SetPresentFails(true);
    EXPECT_FALSE(windows.PresentFrame(window, pixels, 3, 2, 20));
    // Refused and failed frames are not counted.
    EXPECT_EQ(windows.PresentCount(), 2);

    EXPECT_FALSE(windows.IsFullScreen(window));
    EXPECT_TRUE(windows.SetFullScreen(window, true));
    EXPECT_TRUE(windows.IsFullScreen(window));
    EXPECT_TRUE(windows.SetFullScreen(window, false));
    EXPECT_FALSE(windows.IsFullScreen(window));
    EXPECT_FALSE(windows.SetFullScreen(nullptr, true));
}

TEST_F(HeadlessWindowSystemTest, MessageBoxesAnswerWithTheirDefaultButtonAndAreKept)
{
    // MB_DEFBUTTON2 and MB_DEFBUTTON3 pick the answer by position. A third button that the box
    // lacks falls back to the first, hence IDYES for MB_YESNO with MB_DEFBUTTON3.
    struct Case
    {
        int type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_ICONERROR, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows.ShowMessageBox(nullptr, L"text", L"caption", c.type), c.answer) << c.type;
    // One box is kept for each call. The check is fatal because element 0 is read next.
    ASSERT_EQ(windows.MessageBoxes().size(), std::size(cases));
    EXPECT_EQ(windows.MessageBoxes()[0].text, L"text");
    EXPECT_EQ(windows.MessageBoxes()[0].caption, L"caption");
}

TEST(WindowSystemTest, WideTextBecomesUtf8)
{
    EXPECT_EQ(Platform::WideToUtf8(L"abc"), "abc");
    // One, two and three byte forms are covered: U+00E9 takes two bytes and U+20AC three. 0xD800
    // is half a surrogate pair and no character by itself, so it becomes U+FFFD.
    EXPECT_EQ(Platform::WideToUtf8(std::wstring(1, wchar_t(0xE9))), "\xC3\xA9");
    EXPECT_EQ(Platform::WideToUtf8(std::wstring(1, wchar_t(0x20AC))), "\xE2\x82\xAC");
    EXPECT_EQ(Platform::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(WindowSystemTest, InstalledBackendIsUsedUntilRemoved)
{
    Platform::SteppedClock clock(123);
    Platform::HeadlessWindowSystem windows(&clock);
    Platform::SetWindowSystem(&windows);
    EXPECT_EQ(&Platform::GetWindowSystem(), &windows);
    EXPECT_EQ(Platform::GetWindowSystem().Clock().NowMs(), 123u);
    // Sleeping on a stepped clock moves its time instead of waiting: 123 + 7 = 130.
    Platform::GetWindowSystem().Clock().Sleep(7);
    EXPECT_EQ(clock.NowMs(), 130u);
    // The backend is a local object, so it must be uninstalled before the test returns, or the
    // global would keep a dangling pointer.
    Platform::SetWindowSystem(nullptr);
    EXPECT_NE(&Platform::GetWindowSystem(), &windows);
}

TEST(WindowSystemTest, SystemClockMovesForward)
{
    Platform::SystemClock clock;
    uint32_t before = clock.NowMs();
    clock.Sleep(5);
    // Unsigned subtraction stays right if the millisecond counter wraps between the two readings.
    EXPECT_GE(clock.NowMs() - before, 5u);
}

TEST_F(HeadlessWindowSystemTest, ANewWindowGetsCreateWithItsDataAlreadyThereAndDestroyWhenItGoes)
{
    int owner = 0;
    // With system set, RecordMessage reads the window's user data while WM_CREATE is being
    // handled. It goes back to null right after, since this window system ends with the test.
    gRecorded.system = &windows;
    gRecorded.received.clear();
    HWND made = windows.CreateAppWindow("made", 0, 0, 20, 10, true, &RecordMessage<7>, &owner);
    gRecorded.system = nullptr;
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(gRecorded.received.size(), 1u);
    EXPECT_EQ(gRecorded.received[0].hwnd, made);
    EXPECT_EQ(gRecorded.received[0].message, WM_CREATE);
    // Only the pointer taken during WM_CREATE proves that the data was stored before the procedure
    // ran; GetUserData afterwards could not tell.
    EXPECT_EQ(gRecorded.dataAtCreate, &owner);
    EXPECT_EQ(windows.GetUserData(made), &owner);
    windows.DestroyAppWindow(made);
    EXPECT_EQ(gRecorded.received.back().message, WM_DESTROY);
}
