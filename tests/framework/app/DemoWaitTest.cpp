// Waits for another thread's work in a demo: the update at which a registered wait ended is
// recorded, and on replay the wait ends at that update whether the work is done sooner or later.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "DemoProbe.h"
#include "PlatformThreads.h"
#include "TempDir.h"

namespace
{

// From update 3 on, waits for a worker that ends once it is released.
class WaitingApp : public Tesk::TeskAppBase
{
public:
    void Update() override
    {
        TeskAppBase::Update();
        if (mUpdateCount == 3)
        {
            mWorker.Start([this] {
                while (!mRelease)
                    Platform::SleepMilliseconds(1);
            });
            DemoRegisterHandle(&mUnused);
            DemoRegisterHandle(&mWorker);
        }
        if (mUpdateCount >= 3 && mEndedAt == 0 && DemoWaitForObject(&mWorker))
            mEndedAt = mUpdateCount;
    }

    Platform::Thread mWorker;
    Platform::Thread mUnused;
    std::atomic<bool> mRelease{false};
    int mEndedAt = 0;
};

// Runs the loop until update `last`; `atUpdate` runs once as each update count is first seen.
template <typename Step> void RunTo(TeskTest::LoggedApp<WaitingApp>& run, int last, Step atUpdate)
{
    int seen = -1;
    bool ended = TeskTest::StepUntil(run.app, run.backend.clock, [&] {
        if (run.app.mUpdateCount != seen)
        {
            seen = run.app.mUpdateCount;
            atUpdate(seen);
        }
        return run.app.mUpdateCount >= last;
    });
    ASSERT_TRUE(ended) << "stuck at update " << run.app.mUpdateCount;
}

class DemoWaitTest : public ::testing::Test
{
protected:
    // Records a run whose worker is released at update 15; the wait ends at the first update
    // after the worker has ended.
    void Record()
    {
        TeskTest::LoggedApp<WaitingApp> run(backend);
        run.app.mRecordingDemo = true;
        run.app.mDemoFileName = demoPath;
        run.app.mLoadingThreadCompleted = true;
        RunTo(run, 40, [&](int update) {
            if (update == 15)
                run.app.mRelease = true;
            // The worker's end is seen at the next update.
            if (update > 15 && run.app.mEndedAt == 0)
                run.app.mWorker.Join();
        });
        ASSERT_GT(run.app.mEndedAt, 15);
        recordedEnd = run.app.mEndedAt;
        EXPECT_TRUE(run.app.mDemoHandleIds.count(&run.app.mUnused)) << "never waited for";
        ASSERT_TRUE(run.app.WriteDemoFile());
    }

    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    std::string demoPath = dir.File("wait.dmo");
    int recordedEnd = 0;
};

} // namespace

TEST_F(DemoWaitTest, AReplayedWaitEndsAtTheRecordedUpdateWhetherTheWorkEndsSoonerOrLater)
{
    Record();
    for (bool sooner : {true, false})
    {
        TeskTest::LoggedApp<WaitingApp> play(backend);
        play.app.mPlayingDemo = true;
        play.app.mDemoFileName = demoPath;
        play.app.mLoadingThreadCompleted = true;
        std::string error;
        ASSERT_TRUE(play.app.ReadDemoFile(error)) << error;
        play.app.mRelease = sooner;
        // Later: the worker is still running when the recorded update comes, and the wait blocks
        // until it ends.
        Platform::Thread releaser;
        RunTo(play, 40, [&](int update) {
            if (update == recordedEnd - 1 && !sooner)
                releaser.Start([&] {
                    Platform::SleepMilliseconds(20);
                    play.app.mRelease = true;
                });
        });
        EXPECT_EQ(play.app.mEndedAt, recordedEnd) << (sooner ? "sooner" : "later");
        EXPECT_TRUE(play.app.mWorker.IsSignalled());
        EXPECT_TRUE(play.app.mDemoHandleIds.count(&play.app.mUnused));
        EXPECT_FALSE(play.app.mDemoHandleIds.count(&play.app.mWorker));
        releaser.Join();
    }
}

TEST_F(DemoWaitTest, AWaitForAnotherHandleDoesNotTakeTheRecordAndAnUnregisteredHandleWritesNone)
{
    TeskTest::LoggedApp<> run(backend);
    run.app.mRecordingDemo = true;
    Platform::Thread first;
    Platform::Thread second;
    Platform::Thread stranger;
    for (Platform::Thread* thread : {&first, &second, &stranger})
        ASSERT_TRUE(thread->Start([] {}));
    run.app.DemoRegisterHandle(&first);
    run.app.DemoRegisterHandle(&second);
    run.app.DemoRegisterHandle(&first);
    EXPECT_EQ(run.app.mDemoHandleIds[&first], 0) << "an existing entry stays";
    EXPECT_EQ(run.app.mDemoHandleIds[&second], 1);
    for (Platform::Thread* thread : {&first, &second, &stranger})
        thread->Join();
    EXPECT_TRUE(run.app.DemoWaitForObject(&stranger));
    EXPECT_EQ(run.app.mDemoBuffer.GetBitCount(), 0) << "no record for a handle never registered";
    EXPECT_TRUE(run.app.DemoWaitForObject(&second));
    EXPECT_FALSE(run.app.mDemoHandleIds.count(&second));
    // The wait of the second handle: update delta 0, long, id 22, its number 1.
    TeskTest::BitWriter expected;
    expected.Long(0, 22).Put(1, 32);
    EXPECT_EQ(TeskTest::StreamBytes(run.app), expected.Bytes());
    EXPECT_EQ(run.app.WaitForObject(&first), WAIT_OBJECT_0);
    EXPECT_FALSE(run.app.mDemoHandleIds.count(&first)) << "a plain wait forgets the handle too";
    run.app.mRecordingDemo = false;

    TeskTest::LoggedApp<> play(backend);
    play.app.mPlayingDemo = true;
    play.app.mDemoBuffer.SetData(expected.Bytes());
    play.app.DemoRegisterHandle(&second);
    play.app.DemoRegisterHandle(&first);
    EXPECT_FALSE(play.app.DemoWaitForObject(&second)) << "number 1 is the first's here";
    EXPECT_FALSE(play.app.DemoWaitForObject(&stranger));
    EXPECT_TRUE(play.app.DemoWaitForObject(&first));
    EXPECT_TRUE(play.app.mDemoBuffer.IsReadAtEnd() ||
                play.app.mDemoBuffer.GetBitCount() - play.app.mDemoBuffer.mReadBitPos < 8);
}
