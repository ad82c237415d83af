// The whole life of an application on the headless backend: construction, Init, Start with its
// main loop, a close, and destruction; what that leaves in the settings and in a demo recording.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "HeadlessApp.h"
#include "MersenneTwister.h"
#include "PlatformSystem.h"
#include "ScopedUserHome.h"
#include "TempDir.h"
#include "WindowSystem.h"

namespace
{

// Leaves a checkpoint drawn from the run's random generator at update 40 and closes its window at
// update 60 unless it replays a demo (the recorded close does it then).
class LifecycleClosingApp : public Tesk::TeskAppBase
{
public:
    LifecycleClosingApp()
    {
        // StoredInProgress looks the settings up under this same name, so the two strings must
        // change together.
        mProductName = "LifecycleRunProduct";
        mRegKey = "Tesk\\LifecycleRun";
        mWidth = 320;
        mHeight = 200;
    }
    bool ChangeDirHook(const std::string& folder) override
    {
        mOfferedFolder = folder;
        return true;
    }
    void Update() override
    {
        TeskAppBase::Update();
        if (mUpdateCount == 40)
        {
            // The value depends on the seed and on how many numbers were drawn before. It repeats
            // in a replay only if both are the same.
            mCheckpoint = Tesk::RandomInt();
            DemoCheckpointInt(mCheckpoint);
        }
        if (mUpdateCount == 60 && !mPlayingDemo)
            Platform::GetWindowSystem().PostMessage(mHWnd, WM_CLOSE, 0, 0);
    }
    std::string mOfferedFolder;
    int mCheckpoint = 0;
};

class LifecycleRunTest : public ::testing::Test
{
protected:
    // Reads the stored settings and not the application's memory, so it sees what a following run
    // would find.
    std::string StoredInProgress() const
    {
        return mHome.StoredSettings("LifecycleRunProduct").GetString("InProgress");
    }

    TeskTest::ScopedUserHome mHome;
    TeskTest::HeadlessBackend backend;
};

} // namespace

TEST_F(LifecycleRunTest, AClosedRunEndsCleanlyAndMarksTheSettings)
{
    {
        LifecycleClosingApp app;
        app.mCommandLineParsed = true;
        app.Init();
        ASSERT_TRUE(app.mInitialized);
        EXPECT_EQ(StoredInProgress(), "1") << "a run in progress is marked as such";
        EXPECT_EQ(app.mOfferedFolder + "/", Platform::GetProgramFolder());
        app.Start();
        EXPECT_TRUE(app.mShutdown);
        EXPECT_TRUE(app.mClosedByUser);
        EXPECT_FALSE(app.mInMainLoop);
        EXPECT_GE(app.mUpdateCount, 60);
        EXPECT_FALSE(app.mCursorThreadRunning);
        // Checked before the block ends, while the application and its window handle still exist.
        EXPECT_FALSE(backend.windows.IsVisible(app.mHWnd)) << "shutdown hides the window";
    }
    EXPECT_EQ(Tesk::gTeskAppBase, nullptr);
    EXPECT_EQ(StoredInProgress(), "0");
    LifecycleClosingApp next;
    next.ReadSettings();
    // ReadSettings alone turns the stored "0" into this flag; no Init is needed.
    EXPECT_TRUE(next.mLastRunEndedCleanly);
}

TEST_F(LifecycleRunTest, AKilledRunIsReportedAsAnUncleanEndByTheNextStart)
{
    // The statement runs in a child process. SIGKILL cannot be caught, so no destructor or
    // shutdown runs there and the "1" written by Init stays in the settings the parent reads.
    EXPECT_EXIT(
        {
            LifecycleClosingApp app;
            app.mCommandLineParsed = true;
            app.Init();
            raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(StoredInProgress(), "1");

    LifecycleClosingApp next;
    next.mCommandLineParsed = true;
    next.Init();
    // Init has to read the old mark before it stores its own "1", or an unclean end could not be
    // told from the run just starting.
    EXPECT_FALSE(next.mLastRunEndedCleanly);
}

TEST_F(LifecycleRunTest, ShutdownFromAnotherThreadOnlyAsksForIt)
{
    LifecycleClosingApp app;
    app.mCommandLineParsed = true;
    app.Init();
    // Init has recorded the test's thread as the primary one, so the call from here leaves just a
    // request. ProcessFrame on the primary thread then performs it.
    std::thread other([&] { app.Shutdown(); });
    other.join();
    EXPECT_TRUE(app.mShutdownRequested);
    EXPECT_FALSE(app.mShutdown);
    app.ProcessFrame(false);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(LifecycleRunTest, ARecordedRunReplaysToTheSameCheckpoint)
{
    TeskTest::TempDir dir;
    std::string demo = dir.File("runs/life.dmo");
    int recorded = 0;
    // Copied out because the block's end destroys the recording application before the replay is
    // built.
    int recordedUpdates = 0;
    {
        LifecycleClosingApp app;
        app.ParseCommandLineArgs("-record -demofile=" + demo);
        app.mCommandLineParsed = true;
        app.Init();
        app.Start();
        recorded = app.mCheckpoint;
        recordedUpdates = app.mUpdateCount;
    }
    // 0 means that update 40 was never reached, and then the comparison below would prove nothing.
    ASSERT_NE(recorded, 0);
    // The run seed is taken from the clock. Starting the replay at another time makes sure that an
    // equal checkpoint comes from the recording and not from an equal clock.
    backend.clock.Advance(12345);
    LifecycleClosingApp replay;
    replay.ParseCommandLineArgs("-play -demofile=" + demo);
    replay.mCommandLineParsed = true;
    replay.Init();
    ASSERT_TRUE(replay.mPlayingDemo);
    replay.Start();
    EXPECT_EQ(replay.mCheckpoint, recorded);
    // The replay posts no close itself, so the recorded one must end it at the same update.
    EXPECT_EQ(replay.mUpdateCount, recordedUpdates);
}
