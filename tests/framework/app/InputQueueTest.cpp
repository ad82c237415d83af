/*
 * Exercises how window messages reach an application: the window procedure acts on some at once
 * and appends others to mMessageQueue, which ProcessQueuedMessages later handles singly or until
 * it is empty. InputApp overrides the application's hooks and keeps what they were called with, so
 * a test can tell which stage acted. Send calls the window procedure directly, while Pump first
 * takes messages from the headless window system, whose own coalescing then counts too. The
 * window's user data must point at the application, or the procedure cannot find its queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "PlatformThreads.h"
#include "ProfileStore.h"

namespace
{

// Records what the queue hands on through the application's slots.
class InputApp : public Tesk::TeskAppBase
{
public:
    bool DebugKeyDown(int key) override
    {
        mDebugKeys.push_back(key);
        return false;
    }
    // Runs inside the window procedure, before the key is queued. Returning true for mSwallowKey
    // keeps that key out of the queue.
    bool DebugKeyDownAsync(int key, bool ctrl, bool alt) override
    {
        mAsyncKeys.push_back({key, ctrl, alt});
        return key == mSwallowKey;
    }
    void ApplyCursor() override { ++mCursorApplied; }
    void SwitchScreenMode(bool windowed, bool, bool) override { mModeSwitches.push_back(windowed); }
    void CloseRequestAsync() override { ++mCloseRequests; }
    void GotFocus() override { mFocusEvents += "+"; }
    void LostFocus() override { mFocusEvents += "-"; }
    // The base call keeps mMuteCount and mAutoMuteCount working; the letter records the order,
    // upper case for an automatic mute.
    void Mute(bool autoMute) override
    {
        TeskAppBase::Mute(autoMute);
        mMuteEvents += autoMute ? "M" : "m";
    }
    void Unmute(bool autoMute) override
    {
        TeskAppBase::Unmute(autoMute);
        mMuteEvents += autoMute ? "U" : "u";
    }
    void HandleNotifyMessage(WPARAM wParam, LPARAM) override
    {
        mNotified.push_back(static_cast<int>(wParam));
    }
    void URLOpenSucceeded(const std::string& url) override { mOpened.push_back(url); }

    struct AsyncKey
    {
        int key;
        bool ctrl;
        bool alt;
    };
    std::vector<int> mDebugKeys;
    std::vector<AsyncKey> mAsyncKeys;
    std::vector<bool> mModeSwitches;
    std::vector<int> mNotified;
    std::vector<std::string> mOpened;
    std::string mFocusEvents;
    std::string mMuteEvents;
    // Matches no virtual key code, so nothing is swallowed until a test sets a key.
    int mSwallowKey = -1;
    int mCursorApplied = 0;
    int mCloseRequests = 0;
};

class InputQueueTest : public ::testing::Test
{
protected:
    InputQueueTest()
    {
        // The window covers screen x from 100 and y from 50. The timer test relies on this left
        // edge when it places the cursor at x 150 (inside) and x 99 (outside).
        window = backend.windows.CreateAppWindow("MainWindow", 100, 50, 640, 480, true,
                                                 &Tesk::TeskAppBase::WindowProc);
        // WindowProc is a static function and finds its application through this pointer, so it
        // has to be set before the first message is sent.
        backend.windows.SetUserData(window, &app);
        app.mHWnd = window;
        app.mDebugKeysEnabled = true;
    }

    // Bypasses the window system's queue, so any merging seen after Send was done by the
    // application's own queue.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return Tesk::TeskAppBase::WindowProc(window, message, wParam, lParam);
    }

    // What the pump step does: every waiting window message goes through the window procedure.
    void Pump()
    {
        MSG msg;
        while (backend.windows.PeekMessage(msg))
            backend.windows.DispatchMessage(msg);
    }

    // Copies just the message numbers and leaves the queue as it is, so a test may look at it
    // between sends.
    std::vector<UINT> Queued() const
    {
        std::vector<UINT> out;
        for (const MSG& msg : app.mMessageQueue)
            out.push_back(msg.message);
        return out;
    }

    TeskTest::HeadlessBackend backend;
    InputApp app;
    HWND window = nullptr;
};

} // namespace

// A timer message is dropped when the newest entry is already a timer. The key between the second
// and the third breaks the run, so the third gets an entry of its own and the order of ticks and
// keys is kept.
TEST_F(InputQueueTest, TimerMessagesInARowAreQueuedOnce)
{
    Send(WM_TIMER);
    Send(WM_TIMER);
    Send(WM_KEYDOWN, 'A');
    Send(WM_TIMER);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_TIMER, WM_KEYDOWN, WM_TIMER}));
}

// Unlike timers, these merge with an entry anywhere in the queue: the display change arrives after
// the key and still joins the colour change in front of it.
TEST_F(InputQueueTest, ColourAndDisplayChangesShareOneEntry)
{
    Send(WM_SYSCOLORCHANGE);
    Send(WM_KEYDOWN, 'A');
    Send(WM_DISPLAYCHANGE);
    Send(WM_SYSCOLORCHANGE);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_KEYDOWN}));
}

TEST_F(InputQueueTest, NothingIsQueuedAfterAClose)
{
    Send(WM_KEYDOWN, 'A');
    // CloseRequestAsync is called during the send itself, while the shutdown waits until the queue
    // reaches the WM_CLOSE entry.
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_EQ(app.mCloseRequests, 1);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Send(WM_KEYDOWN, 'B');
    Send(WM_TIMER);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_KEYDOWN, WM_CLOSE}));

    // The first call handles the key and returns true because the close is still waiting. The
    // second handles the close and returns false. 'B' came after the close and reaches no handler.
    EXPECT_TRUE(app.ProcessQueuedMessages(true));
    EXPECT_FALSE(app.mShutdown);
    EXPECT_FALSE(app.ProcessQueuedMessages(true));
    EXPECT_TRUE(app.mClosedByUser);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{'A'}));
}

TEST_F(InputQueueTest, OneMessageIsHandledPerCallInArrivalOrder)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYDOWN, 'B');
    Send(WM_KEYDOWN, 'C');
    // With true one entry is handled and the result tells whether the loop may ask again; with
    // false the queue is drained in one call, here 'B' and 'C' together.
    EXPECT_TRUE(app.ProcessQueuedMessages(true));
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{'A'}));
    EXPECT_FALSE(app.ProcessQueuedMessages(false));
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{'A', 'B', 'C'}));
}

TEST_F(InputQueueTest, AsynchronousKeyCheckSeesModifiersAndCanSwallowTheKey)
{
    app.mSwallowKey = VK_F12;
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_SYSKEYDOWN, VK_MENU);
    // Ctrl and Alt go through the asynchronous check as well, so F12 is the third recorded key. It
    // sees both modifiers although nothing has been processed yet, which means they are tracked as
    // messages arrive and not as they are handled.
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F12), 0);
    ASSERT_EQ(app.mAsyncKeys.size(), 3u);
    EXPECT_TRUE(app.mAsyncKeys[2].ctrl);
    EXPECT_TRUE(app.mAsyncKeys[2].alt);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_KEYDOWN, WM_SYSKEYDOWN}));
    // The release, too, takes effect without processing the queue. Alt stays down because no
    // release was sent for it.
    Send(WM_KEYUP, VK_CONTROL);
    EXPECT_FALSE(app.mCtrlDown);
    EXPECT_TRUE(app.mAltDown);
}

TEST_F(InputQueueTest, AltEnterTogglesTheScreenModeAndClearsKeys)
{
    // Set by hand, as no Ctrl key is sent, to show that the mode switch forgets held keys. A
    // release that goes elsewhere during the switch would otherwise leave a modifier stuck.
    app.mCtrlDown = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    app.ProcessQueuedMessages(false);
    // The recorded value is the windowed argument: false asks for full screen, as the application
    // starts in a window. The Enter key is used up by the switch and does not reach DebugKeyDown.
    EXPECT_EQ(app.mModeSwitches, (std::vector<bool>{false}));
    EXPECT_FALSE(app.mCtrlDown);
    EXPECT_TRUE(app.mDebugKeys.empty());
}

TEST_F(InputQueueTest, AltEnterWithForcedFullScreenOnlyReachesTheKeyHandlers)
{
    app.mForceFullscreen = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    app.ProcessQueuedMessages(false);
    EXPECT_TRUE(app.mModeSwitches.empty());
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{VK_RETURN}));
}

TEST_F(InputQueueTest, AltF4ReachesTheSystemAndClosesOtherAltKeysDoNot)
{
    // The result 0 and the missing WM_CLOSE after the pump show that Alt+X stops at the
    // application.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X'), 0);
    Pump();
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSKEYDOWN}));
    // F4 is queued like any other key but also gets default processing, which produces a WM_CLOSE.
    // That one comes back through the window procedure and so lands behind both keys.
    Send(WM_SYSKEYDOWN, VK_F4);
    Pump();
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE}));
    app.ProcessQueuedMessages(false);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(InputQueueTest, AltCharactersForReturnAndRAreSwallowed)
{
    struct Case
    {
        // 13 is the carriage return that Alt+Enter produces. The line feed '\n' is 10, a different
        // character, and is not claimed.
        int ch;
        bool used;
    } cases[] = {{13, true}, {'r', true}, {'R', true}, {'x', false}, {'\n', false}};
    for (const Case& c : cases)
        EXPECT_EQ(app.IsAltKeyUsed(c.ch), c.used) << c.ch;
    EXPECT_EQ(Send(WM_SYSCHAR, 'r'), 0);
    EXPECT_TRUE(app.mMessageQueue.empty());
}

TEST_F(InputQueueTest, NothingIsQueuedWhileAMessageBoxCoversTheScreen)
{
    app.mNoDraw = true;
    Send(WM_KEYDOWN, 'A');
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(app.mMessageQueue.empty());
    // The asynchronous key check is skipped as well, so a key meant for the message box cannot
    // trigger anything in the application.
    EXPECT_TRUE(app.mAsyncKeys.empty());
}

TEST_F(InputQueueTest, MouseMovesCoalesceInTheWindowQueueAndKeepTheirOrderWithButtons)
{
    // These three moves wait in the window system's queue and collapse into the latest, (30, 35).
    // The button stops the merging, so the two later moves form a second entry at (32, 37) and no
    // move jumps across the click.
    backend.windows.InjectMouseMove(window, 10, 10);
    backend.windows.InjectMouseMove(window, 20, 25);
    backend.windows.InjectMouseMove(window, 30, 35);
    backend.windows.InjectMouseButton(window, WM_LBUTTONDOWN, 30, 35);
    backend.windows.InjectMouseMove(window, 31, 36);
    backend.windows.InjectMouseMove(window, 32, 37);
    Pump();
    // An assertion that ends the test, since the iterator below is advanced to the third entry
    // without further checks.
    ASSERT_EQ(Queued(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    auto it = app.mMessageQueue.begin();
    EXPECT_EQ(GET_X_LPARAM(it->lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(it->lParam), 35);
    ++it;
    ++it;
    EXPECT_EQ(GET_X_LPARAM(it->lParam), 32);
    EXPECT_EQ(it->wParam, MK_LBUTTON);
}

TEST_F(InputQueueTest, MouseInputEntersTheWindowAndTakesTheCapture)
{
    // Input is stamped with the tick of the last timer message and not with the clock, so this
    // value must reappear in mLastInputTick.
    app.mLastTimerTick = 777;
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    app.ProcessQueuedMessages(true);
    EXPECT_TRUE(app.mMouseIn);
    EXPECT_EQ(app.mCursorApplied, 1);
    EXPECT_EQ(app.mLastInputTick, 777u);
    // The second call handles the button press, which takes the capture. The release gives it
    // back, and the cursor is not applied again because the mouse was already inside.
    app.ProcessQueuedMessages(true);
    EXPECT_EQ(backend.windows.CaptureWindow(), window);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    app.ProcessQueuedMessages(true);
    EXPECT_EQ(backend.windows.CaptureWindow(), nullptr);
    EXPECT_EQ(app.mCursorApplied, 1);
}

TEST_F(InputQueueTest, MouseInputIsIgnoredAfterACrash)
{
    app.mCrashed = true;
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    app.ProcessQueuedMessages(false);
    EXPECT_FALSE(app.mMouseIn);
}

TEST_F(InputQueueTest, TimerTicksTrackGapsAndTheMouseLeavingTheWindow)
{
    // Timer messages are ignored outside the main loop, so the flag has to be set before the first
    // tick.
    app.mInMainLoop = true;
    backend.windows.SetCursorScreenPos(150, 100);
    uint32_t now = backend.clock.NowMs();
    Send(WM_TIMER);
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mLastTimerTick, now);
    EXPECT_EQ(app.mTimerResumeTick, now);
    EXPECT_TRUE(app.mMouseIn);
    EXPECT_EQ(app.mCursorApplied, 1);

    backend.clock.Advance(100);
    Send(WM_TIMER);
    app.ProcessQueuedMessages(false);
    // A gap of 100 ms counts as normal running, so the resume tick stays. The next gap of 600 ms
    // counts as an interruption and moves it to now + 100 + 600.
    EXPECT_EQ(app.mTimerResumeTick, now);

    backend.clock.Advance(600);
    backend.windows.SetCursorScreenPos(99, 100);
    Send(WM_TIMER);
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mTimerResumeTick, now + 700);
    EXPECT_FALSE(app.mMouseIn);
    EXPECT_EQ(app.mCursorApplied, 2);
}

TEST_F(InputQueueTest, TimerTicksOutsideTheMainLoopAreDropped)
{
    Send(WM_TIMER);
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mLastTimerTick, 0u);
}

TEST_F(InputQueueTest, PendingWebPageIsSettledByTheTimer)
{
    app.mInMainLoop = true;
    app.mURLPending = true;
    app.mPendingURL = "https://example.org/";
    app.mURLStartTick = backend.clock.NowMs();
    // Both ticks start at the present time so that the first tick, 100 ms later, is not taken for
    // the end of an interruption. The loop then covers 100 * 100 ms = 10 seconds.
    app.mLastTimerTick = backend.clock.NowMs();
    app.mTimerResumeTick = backend.clock.NowMs();
    for (int i = 0; i < 100; ++i)
    {
        backend.clock.Advance(100);
        Send(WM_TIMER);
        app.ProcessQueuedMessages(false);
    }
    EXPECT_FALSE(app.mOpened.empty());
    EXPECT_EQ(app.mOpened.front(), "https://example.org/");
}

TEST_F(InputQueueTest, MinimiseAndRestoreMuteAndMoveTheFocus)
{
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app.mActive);
    app.ProcessQueuedMessages(false);

    Send(WM_SIZE, SIZE_MINIMIZED);
    // mMinimizedNow changes in the window procedure, mMinimized when the queue is processed. Code
    // that reads one of them must know which stage it means.
    EXPECT_TRUE(app.mMinimizedNow);
    EXPECT_FALSE(app.mMinimized);
    app.ProcessQueuedMessages(false);
    EXPECT_TRUE(app.mMinimized);
    EXPECT_FALSE(app.mHasFocus);
    // The activation above added no "+", because the application starts with the focus. Minimising
    // mutes twice, and restoring has to undo both mutes to bring the count back to 0.
    EXPECT_EQ(app.mFocusEvents, "-");
    EXPECT_EQ(app.mMuteEvents, "MM");
    EXPECT_EQ(app.mMuteCount, 2);
    EXPECT_EQ(app.mAutoMuteCount, 2);

    Send(WM_SIZE, SIZE_RESTORED);
    app.ProcessQueuedMessages(false);
    EXPECT_FALSE(app.mMinimized);
    EXPECT_TRUE(app.mHasFocus);
    EXPECT_EQ(app.mFocusEvents, "-+");
    EXPECT_EQ(app.mMuteCount, 0);
}

TEST_F(InputQueueTest, MaximisingSwitchesToFullScreen)
{
    Send(WM_SIZE, SIZE_MAXIMIZED);
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mModeSwitches, (std::vector<bool>{false}));
}

TEST_F(InputQueueTest, MovingTheWindowKeepsItsPosition)
{
    backend.windows.MoveWindow(window, 321, 123);
    Pump();
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mPreferredX, 321);
    EXPECT_EQ(app.mPreferredY, 123);

    // Full-screen moves must not overwrite the preferred position, which is where the window stood
    // before.
    app.mIsWindowed = false;
    backend.windows.MoveWindow(window, 5, 6);
    Pump();
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mPreferredX, 321);
}

TEST_F(InputQueueTest, InPlaybackLiveInputIsIgnoredButCloseStillShutsDown)
{
    app.mPlayingDemo = true;
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_FALSE(app.mActive);
    Send(WM_KEYDOWN, 'K');
    // During playback the key reaches DebugKeyDown directly from the window procedure. Processing
    // the queue afterwards must not report it a second time.
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{'K'}));
    Send(WM_SIZE, SIZE_MINIMIZED);
    Send(WM_CLOSE);
    app.ProcessQueuedMessages(false);
    EXPECT_EQ(app.mDebugKeys, (std::vector<int>{'K'}));
    EXPECT_FALSE(app.mMinimized);
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(InputQueueTest, TheNotifyMessageOfASecondInstanceGoesToItsHandler)
{
    app.mNotifyMessage = WM_USER + 7;
    EXPECT_EQ(Send(WM_USER + 7, 42), 0);
    // Handled during the send, without ProcessQueuedMessages. The number is matched exactly, so
    // WM_USER + 8 is left alone.
    EXPECT_EQ(app.mNotified, (std::vector<int>{42}));
    Send(WM_USER + 8, 1);
    EXPECT_EQ(app.mNotified.size(), 1u);
}

TEST_F(InputQueueTest, MessagesOfAWindowWithoutApplicationGetDefaultProcessing)
{
    backend.windows.SetUserData(window, nullptr);
    Send(WM_KEYDOWN, 'A');
    EXPECT_TRUE(app.mMessageQueue.empty());
}

TEST_F(InputQueueTest, TheMainLoopReceivesATimerMessageEveryFrame)
{
    backend.windows.SetTimer(window, 10);
    app.mInMainLoop = true;
    uint32_t start = backend.clock.NowMs();
    // No Pump here: ProcessStep itself fetches and handles the messages. With a 10 ms timer over
    // 200 ms, the last tick lies at most 10 ms before the end.
    while (backend.clock.NowMs() < start + 200)
        app.ProcessStep(nullptr);
    EXPECT_GE(app.mLastTimerTick, start + 190);
    EXPECT_TRUE(app.mMouseIn == false);
}

TEST_F(InputQueueTest, RestoringIsRefusedWhileTheWindowIsDisabled)
{
    Send(WM_ENABLE, 0);
    EXPECT_TRUE(app.mWindowDisabled);
    EXPECT_FALSE(app.CanRestoreWindow());
    Send(WM_ENABLE, 1);
    EXPECT_TRUE(app.CanRestoreWindow());
}

namespace
{

// Closes its window through the window system after a number of updates.
class ClosingApp : public Tesk::TeskAppBase
{
public:
    explicit ClosingApp(Platform::HeadlessWindowSystem& windows) : mWindows(windows) {}
    void Update() override
    {
        TeskAppBase::Update();
        if (mUpdateCount == 50)
            mWindows.PostMessage(mHWnd, WM_CLOSE, 0, 0);
    }
    Platform::HeadlessWindowSystem& mWindows;
};

} // namespace

TEST(InputQueueEndToEndTest, ACloseFromTheWindowSystemEndsStartAndStoresTheSettings)
{
    TeskTest::HeadlessBackend backend;
    // The store is global and may hold values from another test, so it is emptied before the run.
    Tesk::gSettingsStore = Tesk::ProfileStore();
    ClosingApp app(backend.windows);
    app.mHWnd =
        backend.windows.CreateAppWindow("MainWindow", 0, 0, 640, 480, true, &Tesk::TeskAppBase::WindowProc);
    backend.windows.SetUserData(app.mHWnd, &app);
    backend.windows.SetTimer(app.mHWnd, 10);
    // Init normally records this thread, but the test skips Init. Shutdown carries itself out on
    // the primary thread and merely leaves a request when called from another.
    app.mPrimaryThreadId = Platform::CurrentThreadId();
    app.Start();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mClosedByUser);
    EXPECT_GE(app.mUpdateCount, 50);
    EXPECT_LE(app.mUpdateCount, 52);
    EXPECT_STREQ(Tesk::gSettingsStore.GetString("InProgress"), "0");
    EXPECT_STREQ(Tesk::gSettingsStore.GetString("MusicVolume"), "40");
}
