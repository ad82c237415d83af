/*
 * Checks how an app built on TeskAppBase makes, places and remakes its main window, using a
 * headless window system in place of a real desktop. A test sets fields such as the size or the
 * windowed flag, calls Init, and reads the outcome from the app's own state and from
 * backend.windows. Later tests carry on from that window to mode switches, gamma, the cursor and
 * loading threads and mouse mapping. Whatever is to shape the first window must be set before
 * Init, because Init makes it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DDInterface.h"
#include "DisplaySettings.h"
#include "HeadlessApp.h"
#include "SoundManager.h"
#include "WidgetManager.h"

using namespace Tesk;

namespace
{

// Gives the app the 1280 x 800 size from which the expected positions and scales are worked out.
// The completion count and thread id have no lock, so they rely on the callback running on the
// thread that reads them.
class ScreenApp : public TeskAppBase
{
public:
    ScreenApp()
    {
        mWidth = 1280;
        mHeight = 800;
        mNoMusic = false;
    }
    void LoadingThreadCompleted() override
    {
        ++mCompletions;
        mCompletedOnThread = std::this_thread::get_id();
    }
    int mCompletions = 0;
    std::thread::id mCompletedOnThread;
};

// The display settings are global, so a refusal set by one test would reach the next without the
// resets. The app is a local of each test body and is therefore destroyed while the backend still
// exists.
class MakeWindowTest : public ::testing::Test
{
protected:
    MakeWindowTest() { Platform::ResetDisplaySettings(); }
    ~MakeWindowTest() override { Platform::ResetDisplaySettings(); }

    TeskTest::HeadlessBackend backend;
};

} // namespace

TEST_F(MakeWindowTest, InitOnTheHeadlessBackendMakesTheWindowTheDisplayAndLiveSound)
{
    backend.windows.SetWorkArea(0, 0, 1920, 1040);
    ScreenApp app;
    app.Init();
    ASSERT_NE(app.mHWnd, nullptr);
    ASSERT_NE(app.mDDInterface, nullptr);
    EXPECT_TRUE(app.mDDInterface->mInitialized);
    EXPECT_TRUE(app.mInWindow);
    ASSERT_NE(app.mSoundManager, nullptr);
    EXPECT_TRUE(app.mSoundManager->IsInitialized());
    EXPECT_EQ(backend.windows.GetUserData(app.mHWnd), &app);
    int w = 0, h = 0;
    ASSERT_TRUE(backend.windows.GetClientSize(app.mHWnd, w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    // Centred across, 0.382 of the free height down.
    int x = 0, y = 0;
    backend.windows.ClientOrigin(app.mHWnd, x, y);
    // Across, (1920 - 1280) / 2 is 320. Down, 1040 - 800 leaves 240 free, and 240 * 0.382 = 91.68
    // is cut to 91.
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, static_cast<int>(240 * 0.382));
    EXPECT_EQ(app.mScreenBounds, Rect(0, 0, 1280, 800));
}

TEST_F(MakeWindowTest, APreferredPositionOutsideTheWorkAreaEndsCentredAcross)
{
    backend.windows.SetWorkArea(0, 0, 1920, 1040);
    ScreenApp app;
    // A corner at -100, -100 lies off the work area, so the preference is dropped on both axes and
    // the window lands at 320, 91 as if none had been given.
    app.mPreferredX = -100;
    app.mPreferredY = -100;
    app.Init();
    int x = 0, y = 0;
    backend.windows.ClientOrigin(app.mHWnd, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, static_cast<int>(240 * 0.382));
}

TEST_F(MakeWindowTest, AWindowTallerThanTheWorkAreaIsShrunkInProportion)
{
    backend.windows.SetWorkArea(0, 0, 1366, 738);
    ScreenApp app;
    app.Init();
    int w = 0, h = 0;
    ASSERT_TRUE(backend.windows.GetClientSize(app.mHWnd, w, h));
    EXPECT_EQ(h, 738);
    // The height sets the scale, as 1280 fits into 1366 but 800 does not fit into 738. Integer
    // division cuts 1180.8 to 1180.
    EXPECT_EQ(w, 1280 * 738 / 800);
}

TEST_F(MakeWindowTest, SwitchingModesRemakesTheWindowOnlyWhenTheModeChangesOrIsForced)
{
    ScreenApp app;
    app.Init();
    HWND first = app.mHWnd;
    app.SwitchWindowed(true);
    EXPECT_EQ(app.mHWnd, first) << "same mode, no force";

    app.SwitchWindowed(false);
    EXPECT_NE(app.mHWnd, first);
    EXPECT_FALSE(backend.windows.IsWindow(first));
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(app.mInWindow);
    EXPECT_TRUE(backend.windows.IsFullScreen(app.mHWnd));
    EXPECT_EQ(backend.windows.GetActiveWindow(), app.mHWnd);

    HWND second = app.mHWnd;
    // The mode stays full screen here, yet the window is remade, so a handle kept from before the
    // call is stale afterwards.
    app.ResetScreenMode();
    EXPECT_NE(app.mHWnd, second) << "forced";
    EXPECT_FALSE(app.mInWindow);

    app.SwitchWindowed(true);
    EXPECT_TRUE(app.mInWindow);
    EXPECT_FALSE(backend.windows.IsFullScreen(app.mHWnd));
}

TEST_F(MakeWindowTest, WithFullScreenForcedAWindowCannotBeHad)
{
    ScreenApp app;
    app.Init();
    app.mForceFullscreen = true;
    app.SwitchWindowed(true);
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(app.mInWindow);
    EXPECT_TRUE(backend.windows.IsFullScreen(app.mHWnd));
}

TEST_F(MakeWindowTest, FullScreenRefusedAt1280FallsBackTo1024By768)
{
    ScreenApp app;
    app.mIsWindowed = false;
    app.mWideScreen = true;
    // The refusal has to be in place before Init, which is where full screen is tried. At a width
    // of 1280 the app changes its size and clears mWideScreen, and does not count this as a
    // failure.
    Platform::GetDisplaySettings().failExclusive = true;
    app.Init();
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 768);
    EXPECT_FALSE(app.mWideScreen);
    EXPECT_FALSE(app.mFullscreenFailed);
}

TEST_F(MakeWindowTest, FullScreenRefusedAtAnotherWidthFallsBackToTheWindow)
{
    ScreenApp app;
    // At 1024 the step down to 1024 x 768 is no way out, so the app goes to a window and records
    // the failure.
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mIsWindowed = false;
    Platform::GetDisplaySettings().failExclusive = true;
    app.Init();
    EXPECT_TRUE(app.mFullscreenFailed);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(app.mInWindow);
    EXPECT_TRUE(app.mDDInterface->mInitialized);
}

TEST_F(MakeWindowTest, GammaGoesToTheFullScreenDisplaysRamp)
{
    ScreenApp app;
    app.Init();
    EXPECT_FALSE(app.CanSetGamma()) << "a window has no gamma control";
    app.SwitchWindowed(false);
    ASSERT_TRUE(app.CanSetGamma());
    app.SetGamma(0.5f);
    const DDGAMMARAMP& ramp = app.mDDInterface->mGammaControl->Ramp();
    for (int i = 0; i < 256; ++i)
    {
        // A gamma of 0.5 is the neutral setting: entry i holds i * 256, from 0 up to 65280.
        ASSERT_EQ(ramp.red[i], i * 256);
        ASSERT_EQ(ramp.blue[i], i * 256);
    }
    app.SetGamma(1.0f);
    // Entry 200 was 51200 at 0.5; at 1.0 it has reached the top of the 16-bit range.
    EXPECT_EQ(app.mDDInterface->mGammaControl->Ramp().green[200], 65535);
}

TEST_F(MakeWindowTest, TheCursorThreadMovesTheDisplaysCursorAndEndsAtShutdown)
{
    ScreenApp app;
    app.mNoMusic = true;
    app.Init();
    int originX = 0, originY = 0;
    backend.windows.ClientOrigin(app.mHWnd, originX, originY);
    backend.windows.SetCursorScreenPos(originX + 123, originY + 45);
    app.StartCursorThread();
    EXPECT_TRUE(app.mCursorThreadRunning);
    // Nothing has been drawn yet and the next draw is long past, so the cursor moves at once.
    for (int i = 0; i < 200 && app.mDDInterface->mCursorX != 123; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above polls for at most 200 * 5 ms, about a second, so a cursor that never moves
    // fails here instead of hanging the test.
    EXPECT_EQ(app.mDDInterface->mCursorX, 123);
    EXPECT_EQ(app.mDDInterface->mCursorY, 45);
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
}

TEST_F(MakeWindowTest, LoadingCompletesOnceOnTheMainThread)
{
    ScreenApp app;
    app.mNoMusic = true;
    app.Init();
    app.StartLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.mLoadingThreadCompleted);
    EXPECT_EQ(app.mCompletions, 0) << "the hand-over waits for the main thread's update";
    app.UpdateApp();
    // The second update shows that the hand-over is not repeated: the count stays at 1.
    app.UpdateApp();
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_EQ(app.mCompletedOnThread, std::this_thread::get_id());
    EXPECT_TRUE(app.mLoaded);
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);
}

TEST_F(MakeWindowTest, MouseMappingUsesTheClientAreaWhileInAWindow)
{
    ScreenApp app;
    app.mNoMusic = true;
    app.Init();
    // The user made the window half as big: client pixels count double in the game.
    backend.windows.ResizeWindow(app.mHWnd, 640, 400);
    int x = 100;
    int y = 50;
    app.mWidgetManager->MapMouseToGame(&x, &y);
    // The client area is 640 x 400 for a 1280 x 800 game, so 100 * 1280 / 640 = 200 and 50 * 800 /
    // 400 = 100.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);

    app.SwitchWindowed(false);
    backend.windows.ResizeWindow(app.mHWnd, 640, 400);
    x = 100;
    y = 50;
    app.mWidgetManager->MapMouseToGame(&x, &y);
    EXPECT_EQ(x, 100) << "full screen maps through the presentation rectangle";
    EXPECT_EQ(y, 50);
}
