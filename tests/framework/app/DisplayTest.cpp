/*
 * Checks how the application starts its display, presents frames and recovers when presenting
 * fails, on a 40 x 30 headless window. The fixture creates the display object but leaves
 * InitDisplay to the tests, so that one of them can break the 3D start first. After that Redraw is
 * the way in: it presents, holds back, sets the display up again or changes to full screen. The
 * display settings and gDisplayLost outlive a test, so the destructor resets them.
 */
#include <gtest/gtest.h>

#include "D3DInterface.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "HeadlessApp.h"

using namespace Tesk;

namespace
{

class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest()
    {
        Platform::ResetDisplaySettings();
        app.mWidth = 40;
        app.mHeight = 30;
        app.mHWnd = backend.windows.CreateAppWindow("display", 0, 0, 40, 30, true, nullptr);
        app.mInWindow = true;
        app.mIsWindowed = true;
        display = new DDInterface(&app);
        app.mDDInterface = display;
        backend.clock.Sleep(10000);
    }
    ~DisplayTest() override
    {
        Platform::ResetDisplaySettings();
        gDisplayLost = false;
    }

    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
    DDInterface* display = nullptr;
};

TEST_F(DisplayTest, ThreeDThatCannotStartFallsBackTo2DAndIsStoredOff)
{
    display->mIs3D = true;
    // Replaces the step that obtains Direct3D, and must be in place before InitDisplay runs.
    display->mD3DInterface->mDirect3DSource = [](Platform::DirectDraw*, Platform::Direct3D7**) {
        return DDERR_NO3D;
    };
    EXPECT_EQ(app.InitDisplay(), RESULT_OK);
    EXPECT_FALSE(display->mIs3D);
    EXPECT_TRUE(display->mInitialized);
    // Starts as true so that only a stored false can satisfy the check below.
    bool stored = true;
    ASSERT_TRUE(app.ReadSettingBoolean("Is3D", stored));
    EXPECT_FALSE(stored);
    EXPECT_EQ(app.mVSyncRefreshRate, 60);
    EXPECT_EQ(app.mScreenBounds, Rect(0, 0, 40, 30));
}

TEST_F(DisplayTest, APresentIsCountedAndShowsTheFrame)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    app.Redraw(nullptr);
    EXPECT_EQ(app.mRedrawCount, 1);
    EXPECT_FALSE(gDisplayLost);
    EXPECT_EQ(backend.windows.PresentCount(), 1);
    EXPECT_EQ(backend.windows.LastFrame().width, 40);

    app.mDrawing = true;
    app.Redraw(nullptr);
    EXPECT_EQ(backend.windows.PresentCount(), 1) << "no present while the frame is being drawn";
}

TEST_F(DisplayTest, ALostDisplayIsSetUpAgainAtMostOnceASecondWhileInactive)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    app.mActive = false;
    backend.windows.SetPresentFails(true);
    app.Redraw(nullptr);
    EXPECT_TRUE(gDisplayLost);
    // One set-up came from InitDisplay and the second from the failed present, which retries at
    // once the first time.
    EXPECT_EQ(display->mInitCount, 2);
    EXPECT_EQ(app.mRedrawCount, 1);

    backend.clock.Sleep(500);
    app.Redraw(nullptr);
    EXPECT_EQ(display->mInitCount, 2) << "too soon";
    EXPECT_EQ(app.mRedrawCount, 2);

    app.mMinimized = true;
    // 500 + 600 = 1100 ms have now passed since the last set-up, so only the minimised window
    // holds the next one back. Once that flag is cleared, the same clock time is enough.
    backend.clock.Sleep(600);
    app.Redraw(nullptr);
    EXPECT_EQ(display->mInitCount, 2) << "minimised";
    app.mMinimized = false;

    app.Redraw(nullptr);
    EXPECT_EQ(display->mInitCount, 3);

    // A present that works clears the lost flag without another set-up, and it is the only one
    // counted, as failed presents are not.
    backend.windows.SetPresentFails(false);
    app.Redraw(nullptr);
    EXPECT_FALSE(gDisplayLost);
    EXPECT_EQ(display->mInitCount, 3);
    EXPECT_EQ(backend.windows.PresentCount(), 1);
}

TEST_F(DisplayTest, AColourDepthAWindowCannotUseSwitchesToFullScreen)
{
    ASSERT_EQ(app.InitDisplay(), RESULT_OK);
    app.mActive = true;
    // Changed after InitDisplay, so the window starts at a usable depth and Redraw is the one to
    // meet the new one.
    Platform::GetDisplaySettings().desktopBits = 24;
    Platform::GetDisplaySettings().lostSurfaces = true;
    app.Redraw(nullptr);
    EXPECT_TRUE(app.mForceFullscreen);
    // The window is made again, full screen, where the colour depth is the display's own.
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(app.mInWindow);
    EXPECT_TRUE(display->mInitialized);
    EXPECT_TRUE(backend.windows.IsFullScreen(app.mHWnd));
}

} // namespace
