/*
 * Runs the application's timing loop: it pumps window messages, decides when an update is due, and
 * draws once updates have caught up with the clock. mUpdateState carries the cycle from step to
 * step: 0 pumps, 1 runs an update or draws, 2 finishes the update just made, and 3 ends the frame
 * and becomes 0 at the next step. Elapsed time is collected in mElapsedAcc and spent one step at a
 * time. Demo playback uses the same path, but can hold updates back for a record or run them
 * without waiting.
 */
#include <algorithm>
#include <cmath>

#include "AppProcessState.h"
#include "MusicInterface.h"
#include "SoundManager.h"
#include "TeskAppBase.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

uint32_t NowMs()
{
    return Platform::GetWindowSystem().Clock().NowMs();
}

void SleepMs(int milliseconds)
{
    if (milliseconds > 0)
        Platform::GetWindowSystem().Clock().Sleep(static_cast<uint32_t>(milliseconds));
}

// A frame time or refresh rate of 0 or less (a game's setting, a damaged demo) would make the loop
// divide by zero or never advance: it is refused and the default put back.
void KeepTimingUsable(int* frameTime, int* refreshRate)
{
    if (*frameTime <= 0)
        *frameTime = 10;
    if (*refreshRate <= 0)
        *refreshRate = 100;
}

// Set on the first fast-forward frame of the process (of its application).
bool gFastForwardStarted = false;
uint32_t gLastFastForwardDraw = 0;
uint32_t gLastIdleCheck = 0;

} // namespace

void ResetLoopProcessState()
{
    gFastForwardStarted = false;
    gLastFastForwardDraw = 0;
    gLastIdleCheck = 0;
}

void TeskAppBase::MainLoop()
{
    while (!mShutdown)
    {
        mExitToTop = false;
        RunUntilUpdate();
    }
}

// Returns true after a step that reports an update, and false once mExitToTop is set; MainLoop
// then clears that flag and starts again unless the application has shut down.
bool TeskAppBase::RunUntilUpdate()
{
    bool updated = false;
    while (ProcessStep(&updated))
    {
        if (updated)
            return true;
    }
    return false;
}

bool TeskAppBase::ProcessStep(bool* updated)
{
    if (updated != nullptr)
        *updated = false;
    // Boxes other threads asked for come up between the steps.
    ShowPendingPopups();
    if (mExitToTop)
        return false;
    if (mUpdateState == 3)
        mUpdateState = 0;
    ++mProcessDepth;
    KeepTimingUsable(&mFrameTime, &mVSyncRefreshRate);

    if (mUpdateState == 0)
    {
        Platform::WindowSystem& windows = Platform::GetWindowSystem();
        MSG msg;
        while (!mShutdown && windows.PeekMessage(msg))
            windows.DispatchMessage(msg);
        PollOtherInstance();
        DemoReplayRecords();
        // While this returns true the state stays 0, so the next step pumps again before an update
        // can run.
        if (!ProcessQueuedMessages(true))
            mUpdateState = 1;
    }
    else if (mStepMode == 2)
    {
        SleepMs(mFrameTime);
        mUpdateState = 3;
    }
    else if (mStepMode == 1)
    {
        // A single step: the mode becomes 2 before the update, so the steps after it sleep and
        // pump instead of updating until mStepMode changes again.
        mStepMode = 2;
        UpdateApp();
        UpdateFraction(1.0f);
        DrawFrame();
    }
    else
    {
        int before = mUpdateCount;
        ProcessFrame(true);
        if (updated != nullptr)
            *updated = mUpdateCount != before;
    }

    --mProcessDepth;
    return true;
}

void TeskAppBase::RunFrameRemainder(float fraction, bool countUpdates)
{
    // The frame ends here, also in a fast-forward: the next step pumps and replays due records.
    mUpdateState = 3;
    // The update made before this call already counts as one, hence the minus 1. With
    // mVSyncUpdates, mFrameTime 10 and a refresh rate of 50, fraction is 2.0: the pending amount
    // rises by 1.0 and one extra update runs here. When UpdateApp refuses, the loop stops without
    // subtracting, so that update stays owed.
    mPendingFraction += fraction - 1.0;
    ProcessDeferredDeletes();
    while (mPendingFraction >= 1.0)
    {
        DemoReplayRecords();
        if (countUpdates)
            ++mUpdatesSinceDraw;
        if (!UpdateApp())
            break;
        ProcessDeferredDeletes();
        mPendingFraction -= 1.0;
    }
    UpdateFraction(fraction);
    ProcessDeferredDeletes();
}

bool TeskAppBase::ProcessFrame(bool allowSleep)
{
    if (mShutdownRequested)
        Shutdown();
    KeepTimingUsable(&mFrameTime, &mVSyncRefreshRate);

    // Paced means that presenting is expected to wait for the display, so updates need not be
    // timed by sleeping. After a frame that presented nothing there was no such wait, and the
    // clock takes over.
    bool paced = !mPlayingDemo && mVSyncUpdates && !mNothingDrawnLastFrame && !mVSyncUnusable &&
                 (!mInWindow || (mWaitForVSync && !mSleepForVSync));

    double step;
    float fraction;
    if (mVSyncUpdates)
    {
        // One step lasts one refresh, shortened by the multiplier; fraction is the number of
        // mFrameTime updates that fit in a refresh.
        step = 1000.0 / mVSyncRefreshRate / mUpdateMultiplier;
        fraction = static_cast<float>(1000.0 / (mFrameTime * mVSyncRefreshRate));
    }
    else
    {
        step = mFrameTime / mUpdateMultiplier;
        fraction = 1.0f;
    }

    if (mPlayingDemo)
    {
        if (mUpdateCount < mDemoSkipTo || mDemoSkipToMarker)
        {
            if (!mFastForwardMuted && !mDemoDrawNow)
            {
                mFastForwardMuted = true;
                Mute(true);
            }
            if (!gFastForwardStarted)
            {
                gFastForwardStarted = true;
                gLastFastForwardDraw = NowMs();
            }
            while (mUpdateCount < mDemoSkipTo || mDemoSkipToMarker)
            {
                // Time spent fast-forwarding must not be owed as updates later, so the backlog is
                // emptied on each pass.
                ClearUpdateBacklog(false);
                int before = mUpdateCount;
                if (UpdateApp())
                    RunFrameRemainder(fraction, false);
                // A loop that waits inside an update (the end of loading waits so for the title
                // screen) gets every update back, as at speed: running on, it would end its wait
                // updates later than the recorded run did.
                if (mUpdateCount == before || mProcessDepth > 1)
                    return true;
                uint32_t now = NowMs();
                if (now - gLastFastForwardDraw >= 1000 || mDemoDrawNow)
                {
                    mDemoDrawNow = false;
                    gLastFastForwardDraw = now;
                    DrawFrame();
                    return true;
                }
            }
        }
        if (mFastForwardMuted)
        {
            mFastForwardMuted = false;
            // Sounds started while muted could become audible on unmuting, so they are stopped
            // first.
            if (mSoundManager != nullptr)
                mSoundManager->StopAllSounds();
            Unmute(true);
        }
    }

    if (!mDemoPaused && mUpdateMultiplier > 0)
    {
        uint32_t now = NowMs();
        int slept = 0;
        if (!paced)
            AccumulateFrameTime();

        bool draw = false;
        if (mUpdateState == 1)
        {
            ++mUpdatesSinceDraw;
            bool update = true;
            // Drawing is forced when updates cannot keep up: with a multiplier of 1, a count of 10
            // brings a draw even with time still owed. Until mLoaded is set this limit does not
            // apply.
            if (mUpdatesSinceDraw >= static_cast<int>(std::ceil(mUpdateMultiplier * 10)) && mLoaded)
                update = false;
            else if (paced && !mUpdatedSinceDraw)
                update = true;
            else
            {
                // In paced frames an extra update before the draw needs three quarters of a step,
                // cut to whole milliseconds: a 10 ms step gives 7. Otherwise a full step must have
                // built up.
                double threshold = paced ? static_cast<int>(step * 0.75) : step;
                update = !(threshold > mElapsedAcc);
            }

            if (update)
            {
                if (!mPlayingDemo && mUpdateMultiplier == 1.0)
                {
                    ++mFastCheckUpdates;
                    // About a second's worth of updates is timed: mFrameTime 16 gives 1015 / 16 =
                    // 63. Three such runs in a row within 800 ms each mean that presenting does
                    // not hold the loop back, and pacing is given up.
                    if (mFastCheckUpdates == static_cast<uint32_t>((mFrameTime + 999) / mFrameTime))
                    {
                        if (now - mFastCheckTime > 800)
                            mFastSecondCount = 0;
                        else if (++mFastSecondCount >= 3)
                            mVSyncUnusable = true;
                        mFastCheckTime = now;
                        mFastCheckUpdates = 0;
                    }
                }
                if (UpdateApp())
                    mUpdateState = 2;
                mUpdatedSinceDraw = true;
            }
            else
                draw = true;
        }
        else if (mUpdateState == 2)
        {
            RunFrameRemainder(fraction, true);
            if (!paced)
                mElapsedAcc -= step;
            else
                mElapsedAcc = std::max(0.0, mElapsedAcc - step - 0.2);
            if (mNoCatchUpMs > 0)
                mElapsedAcc = 0;
        }
        else
            draw = true;

        if (draw)
        {
            mUpdateState = 3;
            mUpdatesSinceDraw = 0;
            if (mUpdatedSinceDraw)
                DrawFrame();
            else
            {
                // Nothing was updated since the last draw, so the rest of the step is slept: a 10
                // ms step with 3.4 ms collected gives 6. A caller that does not allow sleep gets
                // false instead.
                int ms = static_cast<int>(step - mElapsedAcc);
                if (ms > 0)
                {
                    if (!allowSleep)
                        return false;
                    ++mSleepCount;
                    SleepMs(ms);
                    slept = ms;
                }
            }
        }

        if (mLoading)
        {
            // While loading, the loop leaves processor time to the loading thread: 20 ms of work
            // with 6 ms already slept gives 20 * 2 - 6 = 34 ms more, capped at 250.
            int frame = static_cast<int>(NowMs() - static_cast<uint32_t>(slept) - now);
            int extra = std::min(frame * 2 - slept, 250);
            if (extra >= 0)
            {
                if (!allowSleep)
                    return false;
                SleepMs(extra);
            }
        }
    }

    ProcessDeferredDeletes();
    return true;
}

// The first call just sets the starting time. The backlog is capped at 200 ms, so after a stall at
// most 20 steps of 10 ms are made up.
void TeskAppBase::AccumulateFrameTime()
{
    uint32_t now = NowMs();
    if (mLastTimeStamp == 0)
    {
        mLastTimeStamp = now;
        return;
    }
    int delta = static_cast<int>(now - mLastTimeStamp);
    mElapsedAcc = std::min(mElapsedAcc + delta, 200.0);
    mLastTimeStamp = now;
    if (mNoCatchUpMs > 0)
        mNoCatchUpMs = std::max(0, mNoCatchUpMs - delta);
}

uint32_t TeskAppBase::ClearUpdateBacklog(bool longPause)
{
    mElapsedAcc = 0;
    mLastTimeStamp = NowMs();
    if (longPause)
        mNoCatchUpMs = 1000;
    return mLastTimeStamp;
}

bool TeskAppBase::UpdateApp()
{
    if (gScreenSaverMayRun)
        return false;

    if (mPlayingDemo)
    {
        // A stream that ended before its loading-done record can bring none any more.
        if (mLoadingThreadCompleted && !mLoaded && (mDemoLoadingDone || mDemoBuffer.IsReadAtEnd()))
        {
            mDemoLoadingDone = true;
            mLoaded = true;
            mLoading = false;
            LoadingThreadCompleted();
        }
        // Updates wait until both the real loading and the recorded loading-done record have
        // arrived, so playback does not run ahead of either.
        if (mLoaded != mDemoLoadingDone || DemoRecordHoldsUpdate())
            return false;
    }
    else if (mLoadingThreadCompleted && !mLoaded)
    {
        // The flags change before the handler runs, so an update made from inside it does not
        // complete the loading a second time.
        mLoaded = true;
        mLoading = false;
        // The record goes first: the completion handler may read files, and playback must meet
        // their records after the completion it replays.
        DemoRecordLoadingDone();
        LoadingThreadCompleted();
    }

    Update();
    return true;
}

void TeskAppBase::Update()
{
    ++mUpdateCount;
    if (!mMinimized && WidgetsUpdateFrame())
        ++mChangedUpdateCount;
    if (mMusicInterface != nullptr)
        mMusicInterface->Update();
    CleanSharedImages();
}

void TeskAppBase::UpdateFraction(float fraction)
{
    if (mVSyncUpdates && !mMinimized)
        WidgetsUpdateFrameFraction(fraction);
}

bool TeskAppBase::DrawFrame()
{
    if (gDisplayLost)
    {
        Redraw(nullptr);
        mUpdatedSinceDraw = false;
        mNothingDrawnLastFrame = true;
        return false;
    }

    if (mShowOverlay)
    {
        if (mOverlayMode == 0)
            DrawFpsOverlay();
        else
        {
            int x = 0;
            int y = 0;
            WidgetsLastMousePosition(x, y);
            DrawMouseOverlay(x, y);
        }
        if (mPlayingDemo)
            DrawDemoTimeOverlay();
    }

    uint32_t now = NowMs();
    // The idle check comes before drawing because it can change gScreenSaverMayRun, which decides
    // whether anything is drawn below.
    if (now - gLastIdleCheck > 1000)
    {
        gLastIdleCheck = now;
        IdleWatcher(now);
    }

    bool drew = false;
    if (!gScreenSaverMayRun)
    {
        mDrawing = true;
        drew = WidgetsDrawScreen();
        mDrawing = false;
    }

    // Even without a change the picture is presented again after a second. The signed difference
    // keeps the mNextDrawTime test right when the 32-bit tick wraps.
    if (!gScreenSaverMayRun && (drew || now - mLastPresentTime > 999) &&
        static_cast<int32_t>(now - mNextDrawTime) >= 0)
    {
        ++mDrawCount;
        mNothingDrawnLastFrame = false;
        int duration = static_cast<int>(NowMs() - now);
        mDrawTime += duration;
        mWidgetDrawTime += duration;
        ++mWidgetDrawCount;
        DrawOverlayImages();

        if (mWaitForVSync && mInWindow && mSleepForVSync)
        {
            // mVSyncRefreshRate holds the display's refresh rate.
            int refresh = mVSyncRefreshRate;
            uint32_t sinceLast = NowMs() - mLastPresentTime;
            if (refresh > 0 && sinceLast < static_cast<uint32_t>(1000 / refresh))
                SleepMs(static_cast<int>(1000 / refresh - sinceLast));
        }

        uint32_t start = NowMs();
        mLastPresentTime = start;
        Redraw(nullptr);
        AccumulateFrameTime();
        uint32_t end = NowMs();
        mScreenBltTime = static_cast<int>(end - start);

        if (mLoadingThreadStarted && !mLoadingThreadCompleted)
        {
            // During loading the due time moves on by at least 50 ms: a 20 ms draw adds 20 + 35 =
            // 55. If that moment has already passed, the next present may come at once.
            uint32_t next = mNextDrawTime + std::max(static_cast<int>(end - now), 15) + 35;
            mNextDrawTime = static_cast<int32_t>(next - end) < 0 ? end : next;
        }
        else
            mNextDrawTime = end;

        mUpdatedSinceDraw = false;
        return true;
    }

    mUpdatedSinceDraw = false;
    mNothingDrawnLastFrame = true;
    return false;
}

} // namespace Tesk
