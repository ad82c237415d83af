/*
 * Checks the stages of an application's life on the headless backend: construction, the order of
 * Init's hooks, loading, a shutdown that happens once, and destruction. Small subclasses log hook
 * calls or hold the loading thread at a chosen point, so that its overlap with the main thread can
 * be tested. Loader tests use real threads and real sleeps, while the rest read time from the
 * backend's stepped clock, which stands still unless advanced. The later tests cover deferred
 * widget deletion, which depends on the nesting depth at the time of the request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>

#include "HeadlessApp.h"
#include "WidgetManager.h"

namespace
{

// Logs each hook as a word, so one string comparison checks both the order and the number of
// calls. ReadSettings and ParseCommandLine run the base version first, so their words mean that
// the work is done; MakeWindow replaces the base version and creates no main window.
class HookApp : public Tesk::TeskAppBase
{
public:
    void PreInit() override { mCalls += "pre "; }
    void ReadSettings() override
    {
        TeskAppBase::ReadSettings();
        mCalls += "settings ";
    }
    void ParseCommandLine() override
    {
        TeskAppBase::ParseCommandLine();
        mCalls += "cmdline ";
    }
    void BeforeMakeWindow() override { mCalls += "before "; }
    void MakeWindow() override { mCalls += "window "; }
    void PostInit() override { mCalls += "post "; }
    void PreShutdown() override { mCalls += "preshutdown "; }
    void MainLoopEnded() override { mCalls += "ended "; }
    std::string mCalls;
};

// Outlive the application, so the loader may use them while the application is destroyed.
std::atomic<bool> gLoaderEntered{false};
// -1 means that the loader has not got as far as its read, which keeps that case apart from the
// expected count of 0.
std::atomic<int> gLoaderSawChildren{-1};

// A loader still at work when the application goes: it waits for the shutdown, then uses the
// widget manager and the sound manager a little later.
class LateLoaderApp : public Tesk::TeskAppBase
{
public:
    // Runs while the base destructor is at work, when the derived part is already gone. It
    // therefore touches just base members and the globals above.
    void LoadingThreadProc() override
    {
        gLoaderEntered = true;
        while (!mShutdown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Gives a destructor that does not wait enough time to delete the widget manager before
        // the read below.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gLoaderSawChildren = static_cast<int>(mWidgetManager->mChildren.size());
    }
};

} // namespace

TEST(LifecycleTest, DestructorWaitsForTheLoaderBeforeDeletingWhatItUses)
{
    TeskTest::HeadlessBackend backend;
    {
        LateLoaderApp app;
        app.StartLoadingThread();
        // Without this wait the application could be destroyed before the loader had started, and
        // the overlap would go untested.
        while (!gLoaderEntered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(gLoaderSawChildren, 0);
}

TEST(LifecycleTest, AHeadlessApplicationIsTheGlobalOneWhileItLives)
{
    TeskTest::HeadlessBackend backend;
    {
        Tesk::TeskAppBase app;
        EXPECT_EQ(Tesk::gTeskAppBase, &app);
        EXPECT_EQ(Tesk::gCrashApp, &app);
        EXPECT_EQ(app.mConstructTick, backend.clock.NowMs());
        EXPECT_EQ(app.mNextDrawTime, backend.clock.NowMs());
        EXPECT_EQ(app.mDemoFileName, "teskapp.dmo");
        EXPECT_EQ(app.mAdditiveTable[0], 0);
        EXPECT_EQ(app.mAdditiveTable[255], 255);
        // The table has 512 entries, enough for a sum of two byte values. Sums above 255 stay at
        // 255: 200 + 100 = 300 gives 255 instead of wrapping to 44.
        EXPECT_EQ(app.mAdditiveTable[256], 255);
        EXPECT_EQ(app.mAdditiveTable[511], 255);
        EXPECT_EQ(app.mWidth, 640);
        EXPECT_EQ(app.mFrameTime, 10);
        EXPECT_TRUE(app.mHasFocus);
    }
    EXPECT_EQ(Tesk::gTeskAppBase, nullptr);
    EXPECT_EQ(Tesk::gCrashApp, nullptr);
}

TEST(LifecycleTest, InitRunsItsStepsInOrderWithoutADisplay)
{
    TeskTest::HeadlessBackend backend;
    HookApp app;
    app.mNoMusic = true;
    app.Init();
    // The command line is read before the settings. Comparing the whole string also shows that no
    // hook ran twice.
    EXPECT_EQ(app.mCalls, "pre cmdline settings before window post ");
    EXPECT_TRUE(app.mInitialized);
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_NE(app.mPrimaryThreadId, 0u);
    ASSERT_NE(app.mInvisHWnd, nullptr);
    EXPECT_EQ(backend.windows.GetUserData(app.mInvisHWnd), &app);
    EXPECT_NE(app.mSoundManager, nullptr);
    // The music interface exists even with music switched off, so callers need no null check for
    // that case.
    EXPECT_NE(app.mMusicInterface, nullptr);
    // Exact equality is possible because the stepped clock has not moved since Init took the seed.
    EXPECT_EQ(app.mRunSeed, backend.clock.NowMs());
}

TEST(LifecycleTest, ShutdownHappensOnceAndStopsStartAndInit)
{
    TeskTest::HeadlessBackend backend;
    HookApp app;
    app.Shutdown();
    // The second call does nothing, and neither do Start and Init afterwards: the log still holds
    // a single word.
    app.Shutdown();
    EXPECT_EQ(app.mCalls, "preshutdown ");
    EXPECT_TRUE(app.mExitToTop);
    app.Start();
    app.Init();
    EXPECT_EQ(app.mCalls, "preshutdown ");
    EXPECT_FALSE(app.mInitialized);
    EXPECT_FALSE(app.mLoadingThreadStarted);
}

TEST(LifecycleTest, LoadingProgressFollowsTheTaskCounts)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.mLoadingThreadStarted = true;
    // No tasks are announced yet, so the result must be 0 and not the quotient 0 / 0.
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.mNumLoadingThreadTasks = 4;
    app.mCompletedLoadingThreadTasks = 1;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.25);
    // More tasks may be completed than were announced: 7 / 5 = 1.4 is limited to 1.0. Once loading
    // is over, mLoaded alone gives 1.0.
    app.mNumLoadingThreadTasks = 5;
    app.mCompletedLoadingThreadTasks = 7;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);
    app.mLoadingThreadStarted = false;
    app.mLoaded = true;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);
}

TEST(LifecycleTest, CursorImagesOutsideTheTableAreIgnored)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // Any address that is not null will do, as the test just compares the pointer. It does not
    // point at a real image.
    Tesk::Image* marker = reinterpret_cast<Tesk::Image*>(&app);
    app.SetCursorImage(13, marker);
    app.SetCursorImage(-1, marker);
    for (Tesk::Image* image : app.mCursorImages)
        EXPECT_EQ(image, nullptr);
    // The table has 13 slots, so 12 is the last valid index and 13 the first one refused.
    app.SetCursorImage(12, marker);
    EXPECT_EQ(app.mCursorImages[12], marker);
    app.SetCursor(3);
    EXPECT_EQ(app.GetCursor(), 3);
}

TEST(LifecycleTest, CrashInfoNamesTheProductAndItsState)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    app.mProductName = "Demo";
    app.mProductVersion = "1.0";
    app.mPrimaryThreadId = 0xAB;
    // 3723 seconds are 3600 + 120 + 3, shown as 01:02:03. The time counts from construction, and
    // the thread id 0xAB appears in hexadecimal without a prefix.
    backend.clock.Advance(3723 * 1000);
    EXPECT_EQ(app.GetCrashInfoText(), "Product: Demo\r\nVersion: 1.0\r\nTime Loaded: 01:02:03\r\nFullscreen: "
                                      "No\r\nPrimary ThreadId: AB\r\n");
}

// The flags the loader, the cursor thread and the drawing write while the main loop reads them:
// a plain type there is a data race the compiler may turn into a loop that never sees the change.
using App = Tesk::TeskAppBase;
// These compare the exact declared types, so replacing one by a plain type stops the build and
// does not wait for a race to show up in a run.
static_assert(std::is_same_v<decltype(App::mShutdown), std::atomic<bool>>);
static_assert(std::is_same_v<decltype(App::mShutdownRequested), std::atomic<bool>>);
static_assert(std::is_same_v<decltype(App::mLoadingThreadCompleted), std::atomic<bool>>);
static_assert(std::is_same_v<decltype(App::mCursorThreadRunning), std::atomic<bool>>);
static_assert(std::is_same_v<decltype(App::mDrawCount), std::atomic<int>>);
static_assert(std::is_same_v<decltype(App::mDrawTime), std::atomic<int>>);
static_assert(std::is_same_v<decltype(App::mNextDrawTime), std::atomic<uint32_t>>);
static_assert(std::is_same_v<decltype(App::mDemoMouseX), std::atomic<int>>);
static_assert(std::is_same_v<decltype(App::mDemoMouseY), std::atomic<int>>);

namespace
{

// A loader that ends only when the test lets it, counting the completions the main loop hands on.
class GatedLoaderApp : public Tesk::TeskAppBase
{
public:
    // The test must set mRelease before the application goes out of scope. The destructor waits
    // for the loader, so returning early from the test would hang it.
    void LoadingThreadProc() override
    {
        while (!mRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void LoadingThreadCompleted() override { ++mCompletions; }
    std::atomic<bool> mRelease{false};
    // A plain int is enough: the completion is handed on by UpdateApp in the test's own thread,
    // not by the loader.
    int mCompletions = 0;
};

} // namespace

TEST(LifecycleTest, TheMainLoopTakesTheLoadersEndFromItsThreadOnce)
{
    TeskTest::HeadlessBackend backend;
    GatedLoaderApp app;
    app.StartLoadingThread();
    EXPECT_TRUE(app.mLoading);
    app.UpdateApp();
    EXPECT_FALSE(app.mLoaded) << "the loader is still at work";
    EXPECT_EQ(app.mCompletions, 0);
    app.mRelease = true;
    // The loader needs real time to notice the release, so the loop polls with real sleeps. The
    // limit of 10000 steps turns a lost completion into a failure instead of a hang.
    for (int step = 0; step < 10000 && !app.mLoaded; ++step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        app.UpdateApp();
    }
    EXPECT_TRUE(app.mLoaded);
    EXPECT_FALSE(app.mLoading);
    // One more update after loading, to show that the completion is not handed on again.
    app.UpdateApp();
    EXPECT_EQ(app.mCompletions, 1);
}

TEST(LifecycleTest, DeferredDeletionWaitsForTheNestingLevelOfTheRequest)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    app.mProcessDepth = 1;
    // A null widget is enough, since the test looks at the recorded depths. An entry is removed
    // once the current depth is no greater than its own: at depth 2 the entry of depth 2 goes and
    // that of depth 1 stays.
    app.SafeDeleteWidget(nullptr);
    app.mProcessDepth = 2;
    app.SafeDeleteWidget(nullptr);
    app.ProcessDeferredDeletes();
    ASSERT_EQ(app.mDeferredDeletes.size(), 1u);
    EXPECT_EQ(app.mDeferredDeletes.front().first, 1);
    app.mProcessDepth = 3;
    app.SafeDeleteWidget(nullptr);
    app.mProcessDepth = 2;
    // The entry of depth 3 goes although it was added after the one of depth 1, so the list is not
    // simply emptied from the front.
    app.ProcessDeferredDeletes();
    ASSERT_EQ(app.mDeferredDeletes.size(), 1u);
    EXPECT_EQ(app.mDeferredDeletes.front().first, 1);
    app.mProcessDepth = 0;
    app.ProcessDeferredDeletes();
    EXPECT_TRUE(app.mDeferredDeletes.empty());
}

TEST(LifecycleTest, AStepOfTheMainLoopRunsPendingDeletionsOfItsLevel)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    app.SafeDeleteWidget(nullptr);
    EXPECT_EQ(app.mDeferredDeletes.front().first, 0);
    app.mProcessDepth = 5;
    // This request has depth 5, which is above the depth 1 of a step, so the steps below remove
    // it.
    app.SafeDeleteWidget(nullptr);
    app.mProcessDepth = 0;
    // Steps run at depth 1: the entry of depth 0 stays until the loop is back at depth 0.
    for (int i = 0; i < 20; ++i)
        app.ProcessStep(nullptr);
    ASSERT_EQ(app.mDeferredDeletes.size(), 1u);
    EXPECT_EQ(app.mDeferredDeletes.front().first, 0);
}
