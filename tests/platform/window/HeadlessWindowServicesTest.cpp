/*
 * Tests the services of HeadlessWindowSystem that stand in for a desktop: pointer, window
 * placement, activation, cursors, clipboard and work area. Each test gets a fresh system with a
 * screen of 1920 by 1080 and one window of 640 by 480 at 100,50, so a screen position is the
 * client position plus that offset. Effects are read back from the system's queries, its record of
 * warps and its message queue.
 */
#include "HeadlessWindowSystem.h"

#include <gtest/gtest.h>

namespace
{

// A window procedure that answers 0 to everything, as the tests look at the queue and the state
// and not at delivered messages.
LRESULT Ignore(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

class HeadlessServicesTest : public ::testing::Test
{
protected:
    // The order of these members matters: windows takes the clock's address and window is created
    // through windows, and members are initialised in the order they are declared.
    Platform::SteppedClock clock{5000};
    Platform::HeadlessWindowSystem windows{&clock, 1920, 1080};
    HWND window = windows.CreateAppWindow("main", 100, 50, 640, 480, true, &Ignore);
};

} // namespace

TEST_F(HeadlessServicesTest, WarpsAreClampedToTheClientAreaAndRecorded)
{
    // The client area ends at 639,479, so 700 becomes 479, 640 becomes 639 and negative values
    // become 0.
    const struct
    {
        int x, y, wantX, wantY;
    } cases[] = {{10, 20, 10, 20}, {-5, 700, 0, 479}, {640, -1, 639, 0}};
    for (const auto& c : cases)
    {
        windows.WarpPointer(window, c.x, c.y);
        const auto& warp = windows.Warps().back();
        EXPECT_EQ(warp.window, window);
        EXPECT_EQ(warp.x, c.wantX);
        EXPECT_EQ(warp.y, c.wantY);
        int screenX = 0;
        int screenY = 0;
        windows.GetCursorPos(screenX, screenY);
        EXPECT_EQ(screenX, 100 + c.wantX);
        EXPECT_EQ(screenY, 50 + c.wantY);
        EXPECT_TRUE(windows.IsPointerInside(window));
    }
    // One record for each call, holding the clamped position and not the one asked for.
    EXPECT_EQ(windows.Warps().size(), 3u);
}

TEST_F(HeadlessServicesTest, PointerInsideFollowsThePointerAndTheWindow)
{
    // Column 99 is one pixel left of the window, while 100,50 is its first pixel and counts as
    // inside.
    windows.SetCursorScreenPos(99, 60);
    EXPECT_FALSE(windows.IsPointerInside(window));
    windows.SetCursorScreenPos(100, 50);
    EXPECT_TRUE(windows.IsPointerInside(window));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(windows.GetPointerInClient(window, x, y, w, h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The pointer has not moved; hiding the window is enough to make it count as outside.
    windows.ShowAppWindow(window, SW_HIDE);
    EXPECT_FALSE(windows.IsPointerInside(window));
}

TEST_F(HeadlessServicesTest, PlacingAWindowMovesAndResizesItWithTheSystemsMessages)
{
    windows.PlaceWindow(window, 10, 20, 800, 600);
    int w = 0, h = 0;
    ASSERT_TRUE(windows.GetClientSize(window, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    MSG msg;
    // The move must be the first message waiting, with the size after it. lParam packs x or width
    // in the low word and y or height in the high word.
    ASSERT_TRUE(windows.PeekMessage(msg));
    EXPECT_EQ(msg.message, WM_MOVE);
    EXPECT_EQ(msg.lParam, MAKELPARAM(10, 20));
    ASSERT_TRUE(windows.PeekMessage(msg));
    EXPECT_EQ(msg.message, WM_SIZE);
    EXPECT_EQ(msg.lParam, MAKELPARAM(800, 600));
    EXPECT_FALSE(windows.GetClientSize(nullptr, w, h));
}

TEST_F(HeadlessServicesTest, ShowingActivatesUnlessAskedNotTo)
{
    // Creating the window in the fixture has not activated it.
    EXPECT_EQ(windows.GetActiveWindow(), nullptr);
    windows.ShowAppWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_EQ(windows.GetActiveWindow(), nullptr);
    windows.ShowAppWindow(window, SW_SHOWNORMAL);
    EXPECT_EQ(windows.GetActiveWindow(), window);
    windows.ShowAppWindow(window, SW_HIDE);
    EXPECT_EQ(windows.GetActiveWindow(), nullptr);
}

TEST_F(HeadlessServicesTest, CursorsAreMadeShownAndDestroyed)
{
    HCURSOR arrow = windows.LoadSystemCursor(IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Asking again gives the same handle; an unknown id gives null.
    EXPECT_EQ(windows.LoadSystemCursor(IDC_ARROW), arrow);
    EXPECT_EQ(windows.LoadSystemCursor(12345), nullptr);

    // One bit a pixel: 32 * 32 / 8 = 128 bytes for each mask.
    uint8_t andMask[128];
    uint8_t xorMask[128] = {};
    // An AND bit of 1 with an XOR bit of 0 leaves the screen as it is, so the cursor starts out
    // fully transparent. Both bits 0 give opaque black, and the top bit of a byte is its leftmost
    // pixel.
    std::fill(std::begin(andMask), std::end(andMask), 0xFF);
    andMask[0] = 0x7F; // the top-left pixel black
    // The hot spot 40,-3 lies outside the cursor and is clamped to 31,0.
    HCURSOR made = windows.CreateMaskCursor(andMask, xorMask, 32, 32, 40, -3);
    ASSERT_NE(made, nullptr);
    const auto* cursor = windows.FindCursor(made);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->hotX, 31);
    EXPECT_EQ(cursor->hotY, 0);
    EXPECT_EQ(cursor->pixels[0], 0xFF000000u);
    EXPECT_EQ(cursor->pixels[1], 0u);
    EXPECT_EQ(windows.CreateMaskCursor(andMask, xorMask, 30, 32, 0, 0), nullptr);

    windows.SetCursor(made);
    EXPECT_EQ(windows.CurrentCursor(), made);
    // The system arrow loaded above is not counted, only the cursor made here.
    EXPECT_EQ(windows.LiveCursorCount(), 1);
    windows.DestroyCursor(made);
    EXPECT_EQ(windows.LiveCursorCount(), 0);
    // Destroying the cursor in use also clears the current one, so no dead handle stays set.
    EXPECT_EQ(windows.CurrentCursor(), nullptr);
    // System cursors are shared, so destroying one has no effect and it can still be found.
    windows.DestroyCursor(arrow);
    EXPECT_EQ(windows.FindCursor(arrow)->systemId, IDC_ARROW);
}

TEST_F(HeadlessServicesTest, ClipboardKeepsItsText)
{
    EXPECT_EQ(windows.GetClipboardText(), "");
    EXPECT_TRUE(windows.SetClipboardText("caf\xe9"));
    EXPECT_EQ(windows.GetClipboardText(), "caf\xe9");
}

TEST_F(HeadlessServicesTest, WorkAreaIsTheScreenUntilSet)
{
    int l, t, r, b;
    windows.GetWorkArea(l, t, r, b);
    EXPECT_EQ(r - l, 1920);
    EXPECT_EQ(b - t, 1080);
    // The last two values are the right and bottom edges, not a width and height: 30 to 1040
    // leaves 1010 rows.
    windows.SetWorkArea(0, 30, 1920, 1040);
    windows.GetWorkArea(l, t, r, b);
    EXPECT_EQ(t, 30);
    EXPECT_EQ(b, 1040);
}
