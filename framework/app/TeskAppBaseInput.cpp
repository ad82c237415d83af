/*
 * Receives the window's messages and turns them into widget events and application state.
 * WindowProc finds the application and HandleWindowMessage answers urgent messages at once, while
 * the rest go through QueueMessage into a queue that ProcessQueuedMessages empties later. That
 * split lets a recording store the queued messages in order, and lets a replay ignore live ones.
 * Some state, such as mActive and the modifier keys, is therefore set on arrival, and other state,
 * such as mMinimized, only when the message leaves the queue. Widgets are deleted through a
 * separate list that waits for the processing depth to fall.
 */
#include <cstdint>

#include "PlatformSystem.h"
#include "ScreenSaverState.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowSystem.h"

namespace Tesk
{

// Clock reading in milliseconds at the last monitor power command, stored whether or not the
// command was allowed.
uint32_t gLastMonitorPowerTick = 0;

namespace
{

bool IsQueuedMessage(UINT message)
{
    switch (message)
    {
    case WM_ACTIVATEAPP:
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
        return true;
    default:
        // The range covers moves and the left, right and middle buttons. The wheel message lies
        // beyond it and is listed above.
        return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
    }
}

bool IsColorOrDisplayChange(UINT message)
{
    return message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE;
}

} // namespace

LRESULT TeskAppBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    TeskAppBase* app = static_cast<TeskAppBase*>(windows.GetUserData(window));
    // Messages that arrive before the window has its user data get the default handling.
    if (app == nullptr)
        return windows.DefWindowProc(window, message, wParam, lParam);
    if (app->mIsScreenSaver)
    {
        LRESULT result = 0;
        if (app->ScreenSaverFilterMessage(&result, window, message, wParam, lParam))
            return result;
    }
    return app->HandleWindowMessage(window, message, wParam, lParam);
}

LRESULT TeskAppBase::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    switch (message)
    {
    case WM_DESTROY:
        Platform::DebugOutput(
            FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<intptr_t>(window))));
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_ENABLE:
        // CanRestoreWindow reads this, so a disabled window refuses WM_QUERYOPEN and stays
        // minimised.
        mWindowDisabled = wParam == 0;
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_PAINT:
        if (!mInitialized || mCrashed)
            return DefaultProcessing(window, message, wParam, lParam);
        if (mInMainLoop)
            Redraw(nullptr);
        return 0;
    case WM_QUERYOPEN:
        if (!CanRestoreWindow())
            return 0;
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_ENDSESSION:
        DemoSessionEnd();
        Shutdown();
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        // Set at once, while ApplyActivation follows when the queued message is handled. During a
        // replay the live activation must not change it.
        if (!mPlayingDemo && window == mHWnd)
            mActive = wParam != 0;
        return QueueMessage(window, message, wParam, lParam);
    case WM_SETCURSOR:
        if (!mCrashed)
            ApplyCursor();
        // A nonzero answer stops Windows from putting the class cursor back.
        return 1;
    case WM_ERASEBKGND:
        // Claims the background as erased, so Windows does not paint over the picture between
        // frames.
        return 1;
    case WM_NCLBUTTONDOWN: {
        // A press on the title bar can keep the default handling in its own loop until the drag
        // ends, so the backlog is cleared after it returns.
        LRESULT result = DefaultProcessing(window, message, wParam, lParam);
        ClearUpdateBacklog(false);
        return result;
    }
    case WM_SYSCHAR:
        // Swallowing these keys avoids the beep that Windows gives for an Alt key without a menu
        // entry.
        if (IsAltKeyUsed(static_cast<int>(wParam)))
            return 0;
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_MONITORPOWER)
        {
            gLastMonitorPowerTick = windows.Clock().NowMs();
            if (mAllowMonitorPowerOff && mLoaded)
                return DefaultProcessing(window, message, wParam, lParam);
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_SCREENSAVE)
        {
            // In full screen, or before loading is done, the screen saver is refused by returning
            // 0.
            if (mLoaded && mInWindow)
                return DefaultProcessing(window, message, wParam, lParam);
            return 0;
        }
        return DefaultProcessing(window, message, wParam, lParam);
    default:
        if (IsQueuedMessage(message))
            return QueueMessage(window, message, wParam, lParam);
        return DefaultProcessing(window, message, wParam, lParam);
    }
}

LRESULT TeskAppBase::DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Zero means that no notify message is set.
    if (mNotifyMessage != 0 && message == mNotifyMessage && window == mHWnd)
    {
        HandleNotifyMessage(wParam, lParam);
        return 0;
    }
    return Platform::GetWindowSystem().DefWindowProc(window, message, wParam, lParam);
}

LRESULT TeskAppBase::QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With mNoDraw set nothing is queued, and so nothing reaches the widgets or a recording from
    // here.
    if (mNoDraw)
        return DefaultProcessing(window, message, wParam, lParam);

    int key = static_cast<int>(wParam);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
    {
        // Ctrl and Alt are tracked on arrival, because DebugKeyDownAsync needs their present
        // state; a key it takes is never queued.
        if (key == VK_CONTROL)
            mCtrlDown = true;
        else if (key == VK_MENU)
            mAltDown = true;
        if (DebugKeyDownAsync(key, mCtrlDown, mAltDown))
            return 0;
    }
    else if (message == WM_KEYUP || message == WM_SYSKEYUP)
    {
        if (key == VK_CONTROL)
            mCtrlDown = false;
        else if (key == VK_MENU)
            mAltDown = false;
    }

    // A replay drops live queued messages unhandled, so the keys that control it must act here.
    if (mPlayingDemo && message == WM_KEYDOWN)
        DebugKeyDown(key);
    else if (mPlayingDemo && message == WM_CHAR)
        DemoControlKey(key);

    bool queue = true;
    // Nothing is queued behind a waiting close. A timer is dropped only directly after another
    // timer, so timer, key, timer keeps all three, whereas one colour or display change anywhere
    // in the queue stands for later ones.
    if (!mMessageQueue.empty() && mMessageQueue.back().message == WM_CLOSE)
        queue = false;
    else if (message == WM_TIMER && !mMessageQueue.empty() && mMessageQueue.back().message == WM_TIMER)
        queue = false;
    else if (IsColorOrDisplayChange(message))
    {
        for (const MSG& waiting : mMessageQueue)
            if (IsColorOrDisplayChange(waiting.message))
                queue = false;
    }
    if (queue)
        mMessageQueue.push_back(MSG{window, message, wParam, lParam});

    switch (message)
    {
    case WM_SIZE:
        // The state as of now; mMinimized follows when the queued message is handled.
        mMinimizedNow = wParam == SIZE_MINIMIZED;
        return DefaultProcessing(window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 must reach the default handling, which turns it into a close; other Alt keys stop
        // here so that they do not open the window menu.
        if (key == VK_F4)
            return DefaultProcessing(window, message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        CloseRequestAsync();
        // The default handling would destroy the window at once; the queued close shuts the
        // application down instead.
        return 0;
    default:
        return DefaultProcessing(window, message, wParam, lParam);
    }
}

// Returns whether messages are still waiting, so a caller that passes onlyOne can tell if it
// should come back.
bool TeskAppBase::ProcessQueuedMessages(bool onlyOne)
{
    while (!mMessageQueue.empty())
    {
        // Copied and removed before it is handled, so the handler may add to the queue.
        MSG msg = mMessageQueue.front();
        mMessageQueue.pop_front();
        if (mRecordingDemo && !mShutdown)
            DemoRecordMessage(msg);
        if (!mPlayingDemo)
            HandleQueuedMessage(msg);
        // Unlike the other messages, a live close takes effect during a replay too.
        if (msg.message == WM_CLOSE && (msg.hwnd == mHWnd || msg.hwnd == mInvisHWnd))
        {
            mClosedByUser = true;
            Shutdown();
        }
        if (onlyOne)
            break;
    }
    return !mMessageQueue.empty();
}

void TeskAppBase::HandleQueuedMessage(const MSG& msg)
{
    int key = static_cast<int>(msg.wParam);
    switch (msg.message)
    {
    case WM_MOVE: {
        int x = 0;
        int y = 0;
        if (msg.hwnd == mHWnd && mIsWindowed &&
            Platform::GetWindowSystem().GetRestoredPosition(msg.hwnd, x, y))
        {
            mPreferredX = x;
            mPreferredY = y;
        }
        break;
    }
    case WM_SIZE: {
        bool minimized = msg.wParam == SIZE_MINIMIZED;
        if (msg.hwnd == mHWnd && !mShutdown)
        {
            // Only a real change mutes or unmutes, so repeated size messages do not do it twice.
            if (minimized != mMinimized)
            {
                mMinimized = minimized;
                if (!minimized)
                {
                    if (mMuteOnLostFocus)
                        Unmute(true);
                    WidgetsMarkAllDirty();
                }
                else if (mMuteOnLostFocus)
                    Mute(true);
            }
            UpdateFocus();
        }
        // Maximising the window means going to full screen.
        if (msg.wParam == SIZE_MAXIMIZED)
            SwitchWindowed(false);
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        WidgetsSystemColorsChanged();
        WidgetsMarkAllDirty();
        break;
    case WM_ACTIVATEAPP:
        if (msg.hwnd == mHWnd && !mCrashed && !mShutdown)
            ApplyActivation();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Input time is taken from the last timer tick, not from the clock, so it is only as fine
        // as the ticks.
        mLastInputTick = mLastTimerTick;
        // The mode switch has first claim on the key, then the debug keys if enabled, and the
        // widgets get what is left.
        if (ModeSwitchKey(key, msg.message == WM_SYSKEYDOWN))
            break;
        if (!mDebugKeysEnabled || !DebugKeyDown(key))
            WidgetsKeyDown(key);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastInputTick = mLastTimerTick;
        WidgetsKeyUp(key);
        break;
    case WM_CHAR:
        mLastInputTick = mLastTimerTick;
        // Codes above 127 become negative: 233 arrives as -23.
        WidgetsKeyChar(static_cast<int8_t>(msg.wParam & 0xFF));
        break;
    case WM_TIMER:
        if (!mCrashed && mInMainLoop)
            HandleTimerTick();
        break;
    case WM_MOUSEWHEEL:
        // Counts whole notches of 120: -240 gives -2, and less than one notch gives 0.
        WidgetsMouseWheel(static_cast<int8_t>(GET_WHEEL_DELTA_WPARAM(msg.wParam) / WHEEL_DELTA));
        break;
    default:
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP && !mCrashed)
            HandleMouseMessage(msg);
        break;
    }
}

// Alt+Enter switches between the window and full screen, live and replayed alike; the key then
// goes to no widget.
bool TeskAppBase::ModeSwitchKey(int key, bool withAlt)
{
    // Without Alt, or when full screen is forced or has failed, the key goes on as an ordinary
    // one.
    if (!withAlt || key != VK_RETURN || mForceFullscreen || mFullscreenFailed)
        return false;
    SwitchWindowed(!mIsWindowed);
    // Forgets the keys held during the switch, so none stays down if its release does not arrive.
    ClearKeysDown();
    return true;
}

// Live and replayed activation changes alike: the focus follows, a full screen is redrawn, and a
// web page opened meanwhile counts as shown once the application lost the activation.
void TeskAppBase::ApplyActivation()
{
    UpdateFocus();
    if (mActive && !mIsWindowed)
        WidgetsMarkAllDirty();
    if (mURLPending && !mActive)
        URLOpenSucceeded(mPendingURL);
}

void TeskAppBase::HandleTimerTick()
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    uint32_t now = windows.Clock().NowMs();
    // A gap of more than half a second means the ticks had stalled, and the wait below starts
    // again. Unsigned subtraction stays right when the clock wraps.
    if (now - mLastTimerTick > 500)
        mTimerResumeTick = now;
    mLastTimerTick = now;

    // No verdict on the web page until 5 seconds after the last stall. Then, counted from the
    // request, more than 8 seconds while inactive means it opened, and more than 12 seconds while
    // still active means it failed.
    if (mURLPending && now - mTimerResumeTick > 5000)
    {
        uint32_t elapsed = now - mURLStartTick;
        if (elapsed > 8000 && !mActive)
            URLOpenSucceeded(mPendingURL);
        else if (elapsed > 12000 && mActive)
            URLOpenFailed(mPendingURL);
    }

    if (mHWnd == nullptr)
        return;
    int left = 0;
    int top = 0;
    windows.ClientOrigin(mHWnd, left, top);
    // The picture the window shows is the game screen.
    int right = left + mWidth;
    int bottom = top + mHeight;
    int cursorX = 0;
    int cursorY = 0;
    windows.GetCursorPos(cursorX, cursorY);
    // The window test also counts the cursor as outside when another window covers the spot.
    bool inside = windows.WindowFromPoint(cursorX, cursorY) == mHWnd && cursorX >= left && cursorX < right &&
                  cursorY >= top && cursorY < bottom;
    // Only a crossing goes on from here, so it is recorded once and not at each tick.
    if (inside == mMouseIn)
        return;
    DemoRecordMouseCrossing(inside);
    if (!inside)
    {
        // Cursor and origin are screen positions; their difference is the place in the client area
        // that the mapping needs.
        int x = cursorX - left;
        int y = cursorY - top;
        WidgetsMapMouseToGame(x, y);
        WidgetsMouseExit(x, y);
    }
    mMouseIn = inside;
    ApplyCursor();
}

void TeskAppBase::HandleMouseMessage(const MSG& msg)
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    // These macros keep the sign, which matters while the mouse is captured and dragged left of or
    // above the window.
    int x = GET_X_LPARAM(msg.lParam);
    int y = GET_Y_LPARAM(msg.lParam);
    WidgetsMapMouseToGame(x, y);
    mLastInputTick = mLastTimerTick;
    // The move goes out before the button event, so the widgets know the position when the press
    // arrives.
    WidgetsMouseMove(x, y);
    if (!mMouseIn)
    {
        DemoRecordMouseCrossing(true);
        mMouseIn = true;
        ApplyCursor();
    }

    switch (msg.message)
    {
    case WM_LBUTTONDOWN:
        // Capture brings the release to this window even when the mouse has left it.
        windows.SetCapture(msg.hwnd);
        WidgetsMouseDown(x, y, 1);
        break;
    case WM_LBUTTONDBLCLK:
        windows.SetCapture(msg.hwnd);
        WidgetsMouseDown(x, y, 2);
        break;
    case WM_RBUTTONDOWN:
        windows.SetCapture(msg.hwnd);
        WidgetsMouseDown(x, y, -1);
        break;
    case WM_RBUTTONDBLCLK:
        windows.SetCapture(msg.hwnd);
        WidgetsMouseDown(x, y, -2);
        break;
    case WM_MBUTTONDOWN:
        windows.SetCapture(msg.hwnd);
        WidgetsMouseDown(x, y, 3);
        break;
    case WM_LBUTTONUP:
        // The mask has 1 for left, 2 for right and 4 for middle, and is read while it still
        // includes the button being released. Capture ends only if no other button is held: with
        // left and right down the mask is 3, so letting go of left keeps it.
        if (WidgetsDownButtons() < 2)
            windows.ReleaseCapture();
        WidgetsMouseUp(x, y, 1);
        break;
    case WM_RBUTTONUP:
        if ((WidgetsDownButtons() & ~2) == 0)
            windows.ReleaseCapture();
        WidgetsMouseUp(x, y, -1);
        break;
    case WM_MBUTTONUP:
        if ((WidgetsDownButtons() & ~4) == 0)
            windows.ReleaseCapture();
        WidgetsMouseUp(x, y, 3);
        break;
    default:
        break;
    }
}

bool TeskAppBase::IsAltKeyUsed(int ch)
{
    // 13 is the Enter key, used with Alt for the mode switch.
    return ch == 13 || ch == 'r' || ch == 'R';
}

bool TeskAppBase::CanRestoreWindow()
{
    return !mWindowDisabled;
}

// Stores the depth at which deletion was asked for, so that code still working with the widget can
// finish first.
void TeskAppBase::SafeDeleteWidget(Widget* widget)
{
    mDeferredDeletes.emplace_back(mProcessDepth, widget);
}

void TeskAppBase::ProcessDeferredDeletes()
{
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();)
    {
        // An entry waits while processing is nested deeper than its own depth: one stored at depth
        // 1 stays at depth 2 and goes once the depth is back to 1.
        if (it->first < mProcessDepth)
        {
            ++it;
            continue;
        }
        Widget* widget = it->second;
        // Taken off the list before the deletion, so the list never holds a pointer to a deleted
        // widget.
        it = mDeferredDeletes.erase(it);
        DeleteWidget(widget);
    }
}

} // namespace Tesk
