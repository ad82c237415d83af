// When a frame reaches the screen: drawn frames are presented, an idle screen once a second,
// and while the loading thread runs the presents are spaced out to leave it time.
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "MemoryImage.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace
{

class PresentCountingApp : public Tesk::TeskAppBase
{
public:
    void Redraw(Tesk::Rect*) override { ++mPresents; }
    int mPresents = 0;
};

class DrawFrameTest : public ::testing::Test
{
protected:
    DrawFrameTest()
    {
        screen.Create(64, 64);
        app.mWidgetManager->mScreenImage = &screen;
        widget.Resize(0, 0, 8, 8);
        app.mWidgetManager->AddWidget(&widget);
        backend.clock.Advance(5000);
    }
    ~DrawFrameTest() override
    {
        app.mWidgetManager->RemoveAllWidgets(false, false);
        app.mWidgetManager->mScreenImage = nullptr;
    }

    // One frame at `at` ms after the start, with the widget changed or not.
    bool FrameAt(uint32_t at, bool changed)
    {
        backend.clock.Advance(at - (backend.clock.NowMs() - 5000));
        if (changed)
            widget.MarkDirty();
        return app.DrawFrame();
    }

    TeskTest::HeadlessBackend backend;
    PresentCountingApp app;
    Tesk::MemoryImage screen;
    Tesk::Widget widget;
};

TEST_F(DrawFrameTest, DrawnFramesArePresentedAndAnIdleScreenOnceASecond)
{
    EXPECT_TRUE(FrameAt(0, true));
    EXPECT_EQ(app.mPresents, 1);
    EXPECT_TRUE(FrameAt(10, true));
    EXPECT_EQ(app.mPresents, 2);
    // Nothing changed: nothing is presented until a second has passed since the last present.
    EXPECT_FALSE(FrameAt(20, false));
    EXPECT_FALSE(FrameAt(1009, false));
    EXPECT_EQ(app.mPresents, 2);
    EXPECT_TRUE(FrameAt(1010, false));
    EXPECT_EQ(app.mPresents, 3);
    EXPECT_EQ(app.mDrawCount, 3);
}

TEST_F(DrawFrameTest, WhileLoadingPresentsAreSpacedByFiftyMilliseconds)
{
    app.mLoadingThreadStarted = true;
    struct Step
    {
        uint32_t at;
        bool presented;
    } steps[] = {{0, true},  {10, true},  {20, false}, {49, false},
                 {50, true}, {99, false}, {100, true}, {110, false}};
    for (const Step& step : steps)
        EXPECT_EQ(FrameAt(step.at, true), step.presented) << step.at;
    EXPECT_EQ(app.mPresents, 4);

    // Once loading has completed every drawn frame is presented again.
    app.mLoadingThreadCompleted = true;
    EXPECT_TRUE(FrameAt(200, true));
    EXPECT_TRUE(FrameAt(201, true));
    EXPECT_EQ(app.mPresents, 6);
}

} // namespace

namespace
{

// Each update takes `mWorkMs` of clock time.
class BusyApp : public Tesk::TeskAppBase
{
public:
    explicit BusyApp(Platform::SteppedClock& clock) : mClock(clock) {}
    void Update() override
    {
        TeskAppBase::Update();
        mClock.Advance(mWorkMs);
        ++mUpdates;
    }
    Platform::SteppedClock& mClock;
    int mUpdates = 0;
    uint32_t mWorkMs = 0;
};

// Clock time the loop step that runs an update takes when each update costs `workMs`.
uint32_t UpdateStepLength(bool loading, uint32_t workMs)
{
    TeskTest::HeadlessBackend backend;
    BusyApp app(backend.clock);
    app.mLoading = loading;
    app.mWorkMs = workMs;
    for (int step = 0; step < 100; ++step)
    {
        int updates = app.mUpdates;
        uint32_t before = backend.clock.NowMs();
        app.ProcessStep(nullptr);
        if (app.mUpdates != updates)
            return backend.clock.NowMs() - before;
    }
    ADD_FAILURE() << "no update ran";
    return 0;
}

} // namespace

TEST(LoadingSleep, WhileLoadingEachFrameSleepsTwiceItsLengthAtMostAQuarterSecond)
{
    for (uint32_t work : {20u, 60u, 200u})
    {
        EXPECT_EQ(UpdateStepLength(false, work), work);
        EXPECT_EQ(UpdateStepLength(true, work), work + std::min(2 * work, 250u)) << work;
    }
}
