/*
 * Checks the pace of the main loop against a stepped clock that moves when the loop sleeps, when a
 * simulated present waits, or when a test advances it. CountingApp notes the clock time and update
 * number at every update and draw, and the tests compare these logs with the expected rates.
 * Covered are the fixed 10 ms step, stepping by a display's refresh rate with fractional updates,
 * the limited catch-up after a stall, and the ways out of the loop. RunUntil drives single steps,
 * while some tests call MainLoop or Start and need an update that shuts the application down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "HeadlessApp.h"
#include "PlatformThreads.h"

namespace
{

// Counts the loop's calls through the virtual slots. A present can be simulated: it then takes
// `presentMs` of clock time, as a display waiting for its refresh would.
class CountingApp : public Tesk::TeskAppBase
{
public:
    // The clock is held by reference and belongs to the backend, which must therefore outlive this
    // object.
    explicit CountingApp(Platform::SteppedClock& clock) : mClock(clock) {}

    void Update() override
    {
        TeskAppBase::Update();
        // Noted before a stall advances the clock, so the stalled update is logged at the time it
        // began.
        mUpdateTimes.push_back(mClock.NowMs());
        if (mStallAtUpdate == mUpdateCount)
            mClock.Advance(mStallMs);
        if (mShutdownAtUpdate == mUpdateCount)
            Shutdown();
    }

    void UpdateFraction(float fraction) override
    {
        TeskAppBase::UpdateFraction(fraction);
        mFractions.push_back(fraction);
    }

    // Without a simulated present this is the base draw. Otherwise mVSyncHz takes precedence and
    // waits for the next refresh, while mPresentMs lets every draw take a fixed time. Time and
    // update count are noted before the wait.
    bool DrawFrame() override
    {
        mDrawTimes.push_back(mClock.NowMs());
        mDrawUpdateCounts.push_back(mUpdateCount);
        if (mPresentMs < 0 && mVSyncHz == 0)
            return TeskAppBase::DrawFrame();
        if (mVSyncHz > 0)
        {
            // Waits for the next refresh of a display running at mVSyncHz.
            uint64_t now = mClock.NowMs();
            uint64_t next = (now * mVSyncHz / 1000 + 1) * 1000 / mVSyncHz;
            // Whole milliseconds round the refresh down. At 60 Hz and time 100, interval 6 is
            // running and the formula gives 7 * 1000 / 60 = 116; but 116 * 60 / 1000 is still 6,
            // so the refresh is moved to 117. Without this step the next draw could wait for the
            // same refresh twice.
            if (next * mVSyncHz / 1000 == now * mVSyncHz / 1000)
                ++next;
            mClock.Advance(static_cast<uint32_t>(next - now));
        }
        else
            mClock.Advance(static_cast<uint32_t>(mPresentMs));
        // The simulated present skips the base draw, so it has to leave the loop's state as a real
        // draw would. AccumulateFrameTime then counts the time spent waiting.
        mNothingDrawnLastFrame = false;
        mUpdatedSinceDraw = false;
        AccumulateFrameTime();
        return true;
    }

    void LoadingThreadCompleted() override { ++mCompletions; }

    // The start is included and the end is not, so neighbouring spans share no update.
    int UpdatesBetween(uint32_t from, uint32_t to) const
    {
        int n = 0;
        for (uint32_t t : mUpdateTimes)
            n += (t >= from && t < to) ? 1 : 0;
        return n;
    }

    Platform::SteppedClock& mClock;
    std::vector<uint32_t> mUpdateTimes;
    std::vector<float> mFractions;
    std::vector<uint32_t> mDrawTimes;
    std::vector<int> mDrawUpdateCounts;
    // -1 is reached by no update count, so neither a stall nor a shutdown happens unless a test
    // asks for one.
    int mStallAtUpdate = -1;
    uint32_t mStallMs = 0;
    int mShutdownAtUpdate = -1;
    int mPresentMs = -1;
    uint64_t mVSyncHz = 0;
    int mCompletions = 0;
};

class MainLoopTest : public ::testing::Test
{
protected:
    void RunUntil(uint32_t until)
    {
        // A failed assertion leaves just this helper; the test that called it carries on.
        ASSERT_TRUE(TeskTest::StepUntil(app, backend.clock, [&] { return backend.clock.NowMs() >= until; }))
            << "the loop stopped moving time";
    }

    // Declared before the application, which takes the clock from it and is destroyed first.
    TeskTest::HeadlessBackend backend;
    CountingApp app{backend.clock};
};

} // namespace

TEST_F(MainLoopTest, DefaultStepRunsExactlyOneHundredUpdatesPerSecond)
{
    uint32_t start = backend.clock.NowMs();
    // Lets the start-up settle, so that the three measured seconds contain steady running alone.
    RunUntil(start + 500);
    uint32_t from = backend.clock.NowMs();
    RunUntil(from + 3000);
    EXPECT_EQ(app.UpdatesBetween(from, from + 1000), 100);
    EXPECT_EQ(app.UpdatesBetween(from + 1000, from + 2000), 100);
    EXPECT_EQ(app.UpdatesBetween(from + 2000, from + 3000), 100);
    // Idle: each update is followed by a draw and a sleep for the rest of the step.
    EXPECT_GE(app.mSleepCount, 300);
}

TEST_F(MainLoopTest, AfterAFiveSecondStallOnlyTwoHundredMillisecondsAreCaughtUp)
{
    app.mLoaded = true;
    uint32_t start = backend.clock.NowMs();
    RunUntil(start + 500);
    // Of the 5000 ms, 200 are kept, which makes 200 / 10 = 20 updates. The rest is dropped, so the
    // second after the catch-up is back at 100.
    backend.clock.Advance(5000);
    uint32_t stallEnd = backend.clock.NowMs();
    RunUntil(stallEnd + 2000);

    // The catch-up runs at once: 20 updates of 10 ms, with a draw at least every 10 updates.
    EXPECT_EQ(app.UpdatesBetween(stallEnd, stallEnd + 1), 20);
    int drawsDuringCatchUp = 0;
    for (uint32_t t : app.mDrawTimes)
        drawsDuringCatchUp += t == stallEnd ? 1 : 0;
    EXPECT_GE(drawsDuringCatchUp, 2);
    EXPECT_EQ(app.UpdatesBetween(stallEnd + 1, stallEnd + 1001), 100);
}

struct BadTiming
{
    int frameTime;
    int refreshRate;
    bool vsync;
};

class BadTimingTest : public MainLoopTest, public testing::WithParamInterface<BadTiming>
{
};

// A frame time or refresh rate of 0 or less is refused for the default: the loop keeps its pace
// instead of dividing by zero or never advancing.
TEST_P(BadTimingTest, KeepsTheDefaults)
{
    // Set before the first step, because the loop replaces bad values while it runs.
    app.mFrameTime = GetParam().frameTime;
    app.mVSyncRefreshRate = GetParam().refreshRate;
    app.mVSyncUpdates = GetParam().vsync;
    const uint32_t start = backend.clock.NowMs();
    RunUntil(start + 1000);
    EXPECT_EQ(app.mFrameTime, 10);
    EXPECT_EQ(app.mVSyncRefreshRate, 100);
    EXPECT_NEAR(app.UpdatesBetween(start, start + 1000), 100, 2);
    // With the defaults one refresh is 1000 / (100 * 10) = 1 update, so even the refresh-paced
    // cases must report a fraction of exactly 1.
    for (float fraction : app.mFractions)
        ASSERT_EQ(fraction, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(MainLoopTest, BadTimingTest,
                         testing::Values(BadTiming{0, 100, false}, BadTiming{-5, 100, false},
                                         BadTiming{10, 0, true}, BadTiming{0, -60, true}));

TEST_F(MainLoopTest, SixtyHertzRefreshStepsWithFractionalUpdates)
{
    app.mVSyncUpdates = true;
    app.mVSyncRefreshRate = 60;
    uint32_t start = backend.clock.NowMs();
    RunUntil(start + 1000);
    size_t framesBefore = app.mFractions.size();
    uint32_t from = backend.clock.NowMs();
    RunUntil(from + 3000);

    ASSERT_FALSE(app.mFractions.empty());
    // One frame at 60 Hz lasts 1000 / 60 ms, and divided by the 10 ms step that is 1000 / 600, or
    // 1 2/3 updates.
    EXPECT_EQ(app.mFractions.back(), static_cast<float>(1000.0 / 600));
    EXPECT_NEAR(app.mFractions.back(), 1.6667f, 0.0001f);
    int frames = static_cast<int>(app.mFractions.size() - framesBefore);
    EXPECT_NEAR(frames, 180, 3);
    // 60 frames of 1 2/3 updates: 100 updates a second.
    EXPECT_NEAR(app.UpdatesBetween(from, from + 3000), 300, 3);
}

TEST_F(MainLoopTest, RefreshPacedStepsRunOneFramePerPresent)
{
    app.mVSyncUpdates = true;
    app.mVSyncRefreshRate = 60;
    // Refresh pacing by waiting for presents is used in full screen and while it has not been
    // found unusable, so both flags are set explicitly.
    app.mVSyncUnusable = false;
    app.mInWindow = false;
    app.mVSyncHz = 60;
    uint32_t start = backend.clock.NowMs();
    RunUntil(start + 5000);

    // Every present is preceded by exactly one frame: one whole update plus the owed fraction.
    ASSERT_GT(app.mDrawUpdateCounts.size(), 100u);
    int twos = 0;
    // Skips the first ten draws, where the start-up still disturbs the pattern.
    for (size_t i = 10; i < app.mDrawUpdateCounts.size(); ++i)
    {
        int perFrame = app.mDrawUpdateCounts[i] - app.mDrawUpdateCounts[i - 1];
        EXPECT_TRUE(perFrame == 1 || perFrame == 2) << i;
        twos += perFrame == 2 ? 1 : 0;
    }
    int frames = static_cast<int>(app.mDrawUpdateCounts.size()) - 10;
    // Five updates are owed for every three frames, for example as 1 + 2 + 2, so two frames out of
    // three run two updates.
    EXPECT_NEAR(static_cast<double>(twos) / frames, 2.0 / 3.0, 0.05);
    EXPECT_FALSE(app.mVSyncUnusable);
}

TEST_F(MainLoopTest, TooFastPresentsMakeRefreshPacingUnusable)
{
    app.mVSyncUpdates = true;
    app.mVSyncRefreshRate = 100;
    app.mVSyncUnusable = false;
    app.mInWindow = false;
    // At 100 Hz a present should take 10 ms. With 7 ms, 100 updates pass in about 700 ms, which
    // tells the loop that presents do not wait for the display.
    app.mPresentMs = 7;
    // The first second only starts the check; three fast seconds in a row follow.
    for (int second = 0; second < 3; ++second)
    {
        int target = app.mUpdateCount + 100;
        // The guard ends the loop if updates stop coming, so that a standstill shows up as a
        // failed check.
        for (int guard = 0; guard < 100000 && app.mUpdateCount < target; ++guard)
            app.ProcessStep(nullptr);
        EXPECT_FALSE(app.mVSyncUnusable) << second;
    }
    int target = app.mUpdateCount + 100;
    for (int guard = 0; guard < 100000 && app.mUpdateCount < target; ++guard)
        app.ProcessStep(nullptr);
    EXPECT_TRUE(app.mVSyncUnusable);
}

TEST_F(MainLoopTest, ASlowSecondResetsTheTooFastCount)
{
    app.mVSyncUpdates = true;
    app.mVSyncRefreshRate = 100;
    app.mVSyncUnusable = false;
    app.mInWindow = false;
    auto runSecond = [&](int presentMs) {
        app.mPresentMs = presentMs;
        int target = app.mUpdateCount + 100;
        for (int guard = 0; guard < 100000 && app.mUpdateCount < target; ++guard)
            app.ProcessStep(nullptr);
    };
    runSecond(7);
    runSecond(7);
    runSecond(7);
    // The first three runs give the start of the check and two fast seconds. This one, at the
    // right 10 ms, sets the count back, so three more fast seconds are needed before the flag
    // changes.
    runSecond(10);
    runSecond(7);
    runSecond(7);
    EXPECT_FALSE(app.mVSyncUnusable);
    runSecond(7);
    EXPECT_TRUE(app.mVSyncUnusable);
}

TEST_F(MainLoopTest, SpeedFactorScalesTheStep)
{
    struct Case
    {
        double multiplier;
        // A factor of 0.25 stretches the 10 ms step to 40 ms, giving 25 updates a second; 2.0
        // shortens it to 5 ms, giving 200.
        int updatesPerSecond;
    } cases[] = {{0.25, 25}, {2.0, 200}, {1.0, 100}};
    for (const Case& c : cases)
    {
        app.mUpdateMultiplier = c.multiplier;
        // Leaves 200 ms for the new factor to settle before counting starts.
        uint32_t from = backend.clock.NowMs() + 200;
        RunUntil(from + 1000);
        EXPECT_EQ(app.UpdatesBetween(from, from + 1000), c.updatesPerSecond) << c.multiplier;
    }
}

TEST_F(MainLoopTest, DoubleSpeedRunsAtMostTwentyUpdatesBetweenDrawsAfterLoading)
{
    app.mLoaded = true;
    app.mUpdateMultiplier = 2.0;
    RunUntil(backend.clock.NowMs() + 300);
    // The stall builds up enough backlog for the limit on updates between draws to take effect.
    backend.clock.Advance(1000);
    RunUntil(backend.clock.NowMs() + 500);
    int longest = 0;
    for (size_t i = 1; i < app.mDrawUpdateCounts.size(); ++i)
        longest = std::max(longest, app.mDrawUpdateCounts[i] - app.mDrawUpdateCounts[i - 1]);
    // The count that reaches 20 includes the step that draws instead of updating.
    EXPECT_EQ(longest, 19);
}

TEST_F(MainLoopTest, ZeroSpeedStopsUpdatesAndTiming)
{
    app.mUpdateMultiplier = 0;
    // Counts steps instead of using RunUntil: nothing sleeps at speed 0, so the clock would not
    // reach a target time.
    for (int i = 0; i < 1000; ++i)
        app.ProcessStep(nullptr);
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_EQ(app.mSleepCount, 0);
    EXPECT_EQ(app.mLastTimeStamp, 0u);
}

TEST_F(MainLoopTest, ProcessFrameWithoutSleepingReturnsFalseWhereItWouldSleep)
{
    RunUntil(backend.clock.NowMs() + 100);
    uint32_t now = backend.clock.NowMs();
    app.mUpdateState = 1;
    app.mUpdatedSinceDraw = false;
    // With 4 of the 10 ms collected, 6 ms remain to be slept. The time stamp is set to now so that
    // no further time is added.
    app.mElapsedAcc = 4;
    app.mLastTimeStamp = now;
    int sleeps = app.mSleepCount;
    EXPECT_FALSE(app.ProcessFrame(false));
    EXPECT_EQ(backend.clock.NowMs(), now);
    EXPECT_EQ(app.mSleepCount, sleeps);

    // Puts the loop back into the state before the first call, so that both calls face the same
    // wait. This time it is slept, and the clock moves by 10 - 4 = 6 ms.
    app.mUpdateState = 1;
    app.mUpdatedSinceDraw = false;
    EXPECT_TRUE(app.ProcessFrame(true));
    EXPECT_EQ(backend.clock.NowMs(), now + 6);
    EXPECT_EQ(app.mSleepCount, sleeps + 1);
}

TEST_F(MainLoopTest, AccumulatedTimeIsCappedAt200Milliseconds)
{
    // The first call has no earlier time stamp to compare with, so it adds nothing.
    app.AccumulateFrameTime();
    EXPECT_EQ(app.mElapsedAcc, 0.0);
    backend.clock.Advance(150);
    app.AccumulateFrameTime();
    EXPECT_EQ(app.mElapsedAcc, 150.0);
    // 150 + 5000 would be 5150 ms, but the backlog stops at 200.
    backend.clock.Advance(5000);
    app.AccumulateFrameTime();
    EXPECT_EQ(app.mElapsedAcc, 200.0);

    app.mNoCatchUpMs = 0;
    uint32_t stamp = app.ClearUpdateBacklog(true);
    EXPECT_EQ(stamp, backend.clock.NowMs());
    EXPECT_EQ(app.mElapsedAcc, 0.0);
    EXPECT_EQ(app.mNoCatchUpMs, 1000);
    // The no-catch-up period runs down with the measured time: 1000 - 300 = 700.
    backend.clock.Advance(300);
    app.AccumulateFrameTime();
    EXPECT_EQ(app.mNoCatchUpMs, 700);
}

TEST_F(MainLoopTest, NoCatchUpDropsTheBacklogAfterEachFrame)
{
    app.mLoaded = true;
    RunUntil(backend.clock.NowMs() + 200);
    app.ClearUpdateBacklog(true);
    // Puts the stall in the very next update, well inside the 1000 ms without catch-up. Of the 400
    // ms, 250 are left for running, about 25 updates.
    app.mStallAtUpdate = app.mUpdateCount + 1;
    app.mStallMs = 150;
    int before = app.mUpdateCount;
    uint32_t from = backend.clock.NowMs();
    RunUntil(from + 400);
    // Without the no-catch-up time the 150 ms stall would be caught up: 40 updates in 400 ms.
    EXPECT_GE(app.mUpdateCount - before, 24);
    EXPECT_LE(app.mUpdateCount - before, 27);
}

TEST_F(MainLoopTest, NestedStepsReturnFalseOnceShutDownAndTheMainLoopEnds)
{
    app.mShutdownAtUpdate = 30;
    app.MainLoop();
    EXPECT_EQ(app.mUpdateCount, 30);
    EXPECT_TRUE(app.mShutdown);
    // Starts as true to show that ProcessStep clears it even when it returns false at once. That
    // false result is what lets nested loops end.
    bool updated = true;
    EXPECT_FALSE(app.ProcessStep(&updated));
    EXPECT_FALSE(updated);
    EXPECT_FALSE(app.RunUntilUpdate());
}

TEST_F(MainLoopTest, RunUntilUpdateReturnsAfterOneUpdate)
{
    EXPECT_TRUE(app.RunUntilUpdate());
    EXPECT_EQ(app.mUpdateCount, 1);
    EXPECT_TRUE(app.RunUntilUpdate());
    EXPECT_EQ(app.mUpdateCount, 2);
}

TEST_F(MainLoopTest, SingleStepModeRunsOneFrameThenPauses)
{
    RunUntil(backend.clock.NowMs() + 100);
    int before = app.mUpdateCount;
    app.mStepMode = 1;
    for (int i = 0; i < 200; ++i)
        app.ProcessStep(nullptr);
    EXPECT_EQ(app.mUpdateCount, before + 1);
    // Mode 1 runs a single frame and turns into 2, which pauses. Setting 0 resumes normal running.
    EXPECT_EQ(app.mStepMode, 2);
    app.mStepMode = 0;
    RunUntil(backend.clock.NowMs() + 100);
    EXPECT_GT(app.mUpdateCount, before + 5);
}

TEST_F(MainLoopTest, ShutdownRequestedElsewhereIsPerformedAtTheNextFrame)
{
    // Set by hand since Init is not run; the request from the other thread depends on its id
    // differing from this one.
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    std::thread other([&] { app.Shutdown(); });
    other.join();
    EXPECT_TRUE(app.mShutdownRequested);
    EXPECT_FALSE(app.mShutdown);
    app.MainLoop();
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(MainLoopTest, LoadingCompletionIsHandedOverBeforeAnUpdate)
{
    // Stands in for a finished loader, with no thread involved. The same UpdateApp call hands over
    // the completion and still runs its update, so two calls make two updates.
    app.mLoadingThreadCompleted = true;
    app.mLoading = true;
    EXPECT_TRUE(app.UpdateApp());
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_TRUE(app.mLoaded);
    EXPECT_FALSE(app.mLoading);
    EXPECT_TRUE(app.UpdateApp());
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_EQ(app.mUpdateCount, 2);
}

TEST_F(MainLoopTest, StartRunsTheLoadingThreadAndTheLoopUntilShutdown)
{
    app.mShutdownAtUpdate = 200;
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    app.Start();
    EXPECT_EQ(app.mUpdateCount, 200);
    EXPECT_TRUE(app.mLoadingThreadCompleted);
    EXPECT_FALSE(app.mInMainLoop);
    // The application is already shut down, so a second Start returns without an update.
    app.Start();
    EXPECT_EQ(app.mUpdateCount, 200);
}
