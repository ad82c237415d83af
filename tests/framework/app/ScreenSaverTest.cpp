// Screen-saver mode's message filter and the idle watcher of a windowed game.
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "ScreenSaverState.h"
#include "SystemScreenSaver.h"
#include "WidgetManager.h"

using namespace Tesk;

namespace
{

// The filter state and the monitor power tick are globals that outlive a test, so the fixture
// resets the filter state on the way in and on the way out; otherwise a saver ended in one test
// would still count as closing in the next.
class ScreenSaverTest : public ::testing::Test
{
protected:
    // The resets and the cursor position have to come before the window is attached, because
    // creating the window records the start position. A reset after it would wipe the 100, 100
    // that the mouse tests measure from.
    ScreenSaverTest()
    {
        gScreenSaverFilter = ScreenSaverFilterState();
        gLastMonitorPowerTick = 0;
        // Moves the clock well past 500 ms, so that the tick 500 ms before now, used by the
        // waking-monitor cases, stays apart from the 0 that stands for no monitor event.
        backend.clock.Advance(5000);
        app.mIsScreenSaver = true;
        backend.windows.SetCursorScreenPos(100, 100);
        // Made as Init makes it: the window's creation tells the filter where the pointer starts.
        TeskTest::AttachMainWindow(backend, app);
    }
    ~ScreenSaverTest() override { gScreenSaverFilter = ScreenSaverFilterState(); }

    // Whether the filter took the message, and whether it asked the window to close.
    struct Outcome
    {
        bool handled;
        bool closing;
    };

    // Calls the filter directly, with the main window when none is given. The closing flag is read
    // from the global state after the call, so it also stays true for messages sent after the one
    // that ended the saver.
    Outcome Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, HWND window = nullptr)
    {
        // Starts at 1 so that the check below proves the filter itself wrote 0 for a message it
        // took.
        LRESULT result = 1;
        bool handled = app.ScreenSaverFilterMessage(&result, window != nullptr ? window : app.mHWnd, message,
                                                    wParam, lParam);
        if (handled)
        {
            EXPECT_EQ(result, 0);
        }
        return {handled, gScreenSaverFilter.mClosing};
    }

    // Packs a position the way mouse messages carry it, x in the low 16 bits and y in the high 16.
    // The masks keep a negative x from spilling into y. At(104, 100) gives 0x00640068.
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
};

} // namespace

TEST_F(ScreenSaverTest, TheFilterLearnsThePointersStartFromTheWindowAsItIsMade)
{
    EXPECT_TRUE(gScreenSaverFilter.mStarted);
    EXPECT_EQ(gScreenSaverFilter.mMouseX, 100);
    EXPECT_EQ(gScreenSaverFilter.mMouseY, 100);
    // The pointer is moved before the second window is made, so a filter that learned the position
    // again would now hold 300 instead of 100.
    backend.windows.SetCursorScreenPos(300, 200);
    HWND second =
        backend.windows.CreateAppWindow("Second", 0, 0, 10, 10, true, &TeskAppBase::WindowProc, &app);
    EXPECT_EQ(gScreenSaverFilter.mMouseX, 100) << "only the first creation counts";
    backend.windows.DestroyAppWindow(second);
}

TEST_F(ScreenSaverTest, ThreeSmallMovesAreIgnoredAndTheFourthEndsTheSaver)
{
    // A move to the start position must not use up one of the three tolerated moves; if it did,
    // the loop below would end the saver at its third step.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, At(100, 100)).handled) << "no move at all";
    for (int i = 1; i <= 3; ++i)
    {
        Outcome outcome = Send(WM_MOUSEMOVE, 0, At(100 + i, 100));
        EXPECT_TRUE(outcome.handled);
        EXPECT_FALSE(outcome.closing);
    }
    // The move that ends the saver is not taken by the filter: it passes on to normal handling,
    // while the closing flag is set and one message waits in the queue.
    Outcome fourth = Send(WM_MOUSEMOVE, 0, At(104, 100));
    EXPECT_FALSE(fourth.handled);
    EXPECT_TRUE(fourth.closing);
    EXPECT_EQ(backend.windows.PendingMessageCount(), 1u) << "the close is posted";
    EXPECT_FALSE(Send(WM_KEYDOWN, 'A').handled) << "after that every message passes";
}

TEST_F(ScreenSaverTest, InputEndsTheSaverExceptWhatAWakingMonitorSends)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        // When true, the last monitor power event is put 500 ms before the message; when false,
        // the tick is 0, meaning there was none.
        bool afterMonitorPower;
        bool ends;
    };
    // Key and button presses end the saver even just after a monitor event. Closing and losing
    // activation (wParam 0) end it too, but not within that short time, since a waking monitor can
    // cause them by itself. Being activated (wParam 1), a key release and the system commands do
    // not end it.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', false, true},
        {WM_KEYDOWN, 'A', true, true},
        {WM_SYSKEYDOWN, VK_MENU, true, true},
        {WM_LBUTTONDOWN, 0, true, true},
        {WM_RBUTTONDOWN, 0, false, true},
        {WM_MBUTTONDOWN, 0, false, true},
        {WM_CLOSE, 0, false, true},
        {WM_CLOSE, 0, true, false},
        {WM_ACTIVATE, 0, false, true},
        {WM_ACTIVATE, 0, true, false},
        {WM_ACTIVATEAPP, 0, false, true},
        {WM_NCACTIVATE, 0, false, true},
        {WM_ACTIVATE, 1, false, false},
        {WM_KEYUP, 'A', false, false},
        {WM_SYSCOMMAND, SC_CLOSE, false, false},
        {WM_SYSCOMMAND, SC_SCREENSAVE, false, false},
    };
    for (const Case& c : cases)
    {
        // A fresh state for each row, because the closing flag stays set: one row that ends the
        // saver would make the later rows read as ending it too.
        gScreenSaverFilter = ScreenSaverFilterState();
        gLastMonitorPowerTick = c.afterMonitorPower ? backend.clock.NowMs() - 500 : 0;
        EXPECT_EQ(Send(c.message, c.wParam).closing, c.ends) << "message " << c.message;
    }
}

TEST_F(ScreenSaverTest, SystemMenuCommandsThatWouldEndItAreSwallowed)
{
    for (WPARAM command : {SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE})
        EXPECT_TRUE(Send(WM_SYSCOMMAND, command).handled) << command;
    // The monitor power command is passed on instead of swallowed, and passing it on must not
    // close the saver either.
    EXPECT_FALSE(Send(WM_SYSCOMMAND, SC_MONITORPOWER).handled);
    EXPECT_FALSE(gScreenSaverFilter.mClosing);
}

TEST_F(ScreenSaverTest, InputToAnotherWindowDoesNotEndIt)
{
    HWND other = backend.windows.CreateAppWindow("other", 0, 0, 10, 10, true, nullptr);
    EXPECT_FALSE(Send(WM_KEYDOWN, 'A', 0, other).closing);
}

TEST_F(ScreenSaverTest, TheWindowProcedureFiltersOnlyInScreenSaverMode)
{
    app.mIsScreenSaver = false;
    // The same key goes through the window procedure twice and just the mode flag differs, so the
    // closing flag can come from the second call alone.
    TeskAppBase::WindowProc(app.mHWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(gScreenSaverFilter.mClosing);
    app.mIsScreenSaver = true;
    TeskAppBase::WindowProc(app.mHWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(gScreenSaverFilter.mClosing);
}

namespace
{

// Stands in for the desktop's own screen saver. The watcher asks it through the interface, and the
// tests change its fields between two calls to play the desktop's part.
class FakeDesktopSaver : public Platform::SystemScreenSaver
{
public:
    int TimeoutSeconds() override { return mTimeout; }
    bool IsEnabled() override { return mEnabled; }
    bool IsRunning() override { return mRunning; }
    // The tick is written even when the answer is false, so the caller has to go by the return
    // value and not by whether the number changed.
    bool LastInputTick(uint32_t* tick) override
    {
        *tick = mLastInput;
        return mKnowsInput;
    }
    // In seconds, whereas the input tick below is in milliseconds on the backend's clock.
    int mTimeout = 60;
    bool mEnabled = true;
    bool mRunning = false;
    bool mKnowsInput = true;
    uint32_t mLastInput = 0;
};

class IdleWatcherTest : public ::testing::Test
{
protected:
    // The last input is set to the current tick after the clock has moved, so each test begins
    // with an idle time of zero and the milliseconds passed to WatchAfter add up to the idle time.
    IdleWatcherTest()
    {
        gIdleWatcher = IdleWatcherState();
        gScreenSaverMayRun = false;
        Platform::SetSystemScreenSaver(&saver);
        backend.clock.Advance(20000);
        saver.mLastInput = backend.clock.NowMs();
    }
    // The installed pointer refers to a member of this fixture, so it has to be taken out before
    // the fixture goes.
    ~IdleWatcherTest() override
    {
        Platform::SetSystemScreenSaver(nullptr);
        gScreenSaverMayRun = false;
        gIdleWatcher = IdleWatcherState();
    }

    // Moves the clock first and then runs the watcher once at the new time. With 0 the watcher
    // runs at the present tick, which is enough for it to read the timeout.
    void WatchAfter(uint32_t ms)
    {
        backend.clock.Advance(ms);
        app.IdleWatcher(backend.clock.NowMs());
    }

    FakeDesktopSaver saver;
    TeskTest::HeadlessBackend backend;
    TeskAppBase app;
};

} // namespace

TEST_F(IdleWatcherTest, AWindowIdleLongerThanTheTimeoutLessTwoSecondsMayBeCovered)
{
    WatchAfter(0);
    // 60 s are 60000 ms, less 2000 ms gives 58000.
    EXPECT_EQ(gIdleWatcher.mTimeoutMs, 58000);
    WatchAfter(58000);
    EXPECT_FALSE(gScreenSaverMayRun) << "exactly the threshold is not more than it";
    WatchAfter(1);
    EXPECT_TRUE(gScreenSaverMayRun);
    EXPECT_FALSE(app.mWidgetManager->mDirty);

    saver.mRunning = true;
    // After the next step of 1000 ms this input is 500 ms old, far below the threshold, so what
    // keeps the permission is the running saver and not the idle time.
    saver.mLastInput = backend.clock.NowMs() + 500;
    WatchAfter(1000);
    EXPECT_TRUE(gScreenSaverMayRun) << "the desktop's saver still runs";
    saver.mRunning = false;
    // The input is now 1500 ms old and the desktop's saver has stopped, so the permission is
    // withdrawn and the widgets are marked for drawing.
    WatchAfter(1000);
    EXPECT_FALSE(gScreenSaverMayRun) << "the user is back";
    EXPECT_TRUE(app.mWidgetManager->mDirty) << "everything is drawn again";
}

TEST_F(IdleWatcherTest, AShortTimeoutGivesOneSecond)
{
    // 2 s less the 2 s margin would leave 0, which would let the window be covered at once; the
    // result is held at 1000 ms.
    saver.mTimeout = 2;
    WatchAfter(0);
    EXPECT_EQ(gIdleWatcher.mTimeoutMs, 1000);
    WatchAfter(1001);
    EXPECT_TRUE(gScreenSaverMayRun);
}

TEST_F(IdleWatcherTest, NothingHappensInScreenSaverModeOrWithTheDesktopSaverOff)
{
    app.mIsScreenSaver = true;
    WatchAfter(0);
    WatchAfter(70000);
    EXPECT_FALSE(gScreenSaverMayRun);
    // A check tick still at 0 shows that the watcher left before recording a check, not merely
    // that it decided against covering the window.
    EXPECT_EQ(gIdleWatcher.mCheckTick, 0u);

    app.mIsScreenSaver = false;
    saver.mEnabled = false;
    WatchAfter(0);
    WatchAfter(70000);
    EXPECT_FALSE(gScreenSaverMayRun);
}

TEST_F(IdleWatcherTest, WithoutTheDesktopsInputTimeTheGamesOwnIsUsed)
{
    saver.mKnowsInput = false;
    // The fake now refuses to give its input time, so the idle time is counted from this tick:
    // 59000 ms is over the threshold of 58000.
    app.mLastInputTick = backend.clock.NowMs();
    WatchAfter(0);
    WatchAfter(59000);
    EXPECT_TRUE(gScreenSaverMayRun);
}
