// Window, screen modes, gamma and the loading thread.
#include <algorithm>

#include "DDInterface.h"
#include "GammaRamp.h"
#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "SoundManager.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WindowPlacement.h"
#include "WindowSystem.h"

namespace Tesk
{

bool gDisplayLost = false;

namespace
{

// Asks the window system afresh on each call, so a changed desktop is noticed.
WorkArea DesktopWorkArea()
{
    WorkArea area{};
    Platform::GetWindowSystem().GetWorkArea(area.left, area.top, area.right, area.bottom);
    return area;
}

} // namespace

// Replaces the main window and sets up the display for it. When the display refuses the mode, it
// may switch between window and full screen, which runs this method again from SwitchScreenMode.
// The later steps restore focus, images, timer and the cursor thread's view for the new window.
void TeskAppBase::MakeWindow()
{
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    if (mHWnd != nullptr)
    {
        HWND old = mHWnd;
        // The cursor thread's handle and the window's link to this object are cleared before the
        // window is destroyed, so neither is left pointing at something on its way out.
        mCursorThreadWindow = nullptr;
        windows.SetUserData(old, nullptr);
        windows.DestroyAppWindow(old);
        mHWnd = nullptr;
        WidgetsSetScreenImage(nullptr);
    }

    bool windowWanted = mPlayingDemo || (mIsWindowed && !mChangeDesktopMode);
    if (windowWanted)
    {
        WorkArea area = DesktopWorkArea();
        WindowPlace place{64, 64, mWidth, mHeight};
        // A preferred X of -1 means no remembered position; Y is not tested. Such a window is
        // created at 64, 64 and centred below once it exists.
        if (mPreferredX != -1)
            place = KeepInWorkArea(mPreferredX, mPreferredY, mWidth, mHeight, area);
        mHWnd = windows.CreateAppWindow(mTitle, place.x, place.y, place.width, place.height, false,
                                        &TeskAppBase::WindowProc, this);
        if (mHWnd != nullptr && mPreferredX == -1)
        {
            place = CentreInWorkArea(place.width, place.height, area);
            windows.PlaceWindow(mHWnd, place.x, place.y, place.width, place.height);
        }
        mInWindow = true;
    }
    else
    {
        mHWnd = windows.CreateAppWindow(mTitle, 0, 0, mWidth, mHeight, true, &TeskAppBase::WindowProc, this);
        mInWindow = false;
    }
    if (mHWnd == nullptr)
    {
        EndPlayWithFatalError(
            GetStringOrDefault("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
            DDInterface::ResultToString(RESULT_FAIL) + " could not create the window");
    }

    // Runs the first time only, as later calls find the interface already made and keep its 3D
    // flag.
    if (mDDInterface == nullptr)
    {
        CreateDisplayInterface();
        bool is3D = false;
        if (mDDInterface != nullptr && ReadSettingBoolean("Is3D", is3D))
        {
            // mAutoEnable3D is used up here. Either it or a stored true asks for the 3D test,
            // while mIs3D follows the stored value alone.
            if (mAutoEnable3D)
            {
                mAutoEnable3D = false;
                mTest3D = true;
            }
            if (is3D)
                mTest3D = true;
            mDDInterface->mIs3D = is3D;
        }
    }

    int result = InitDisplay();
    // The card's 3D test came out otherwise than last time: the stored 3D choice is no longer known good.
    if (DisplayTestResultsChanged())
        EraseRegistryValue("Is3D");

    if (windowWanted && result == RESULT_INVALID_COLORDEPTH)
    {
        if (mFullscreenFailed)
        {
            EndPlayWithFatalError(GetStringOrDefault("PLEASE_SET_COLOR_DEPTH",
                                                     "Please set your desktop color depth to 16 bit."));
        }
        // From here on SwitchScreenMode turns requests for a window into full screen. When the
        // switch changes the mode it runs MakeWindow itself, so this call must not carry on with
        // its own later steps.
        mForceFullscreen = true;
        SwitchWindowed(false);
        return;
    }
    if (!windowWanted && (result == RESULT_EXCLUSIVE_FAIL || result == RESULT_DISPCHANGE_FAIL))
    {
        if (mWidth == 1280)
        {
            mWidth = 1024;
            mHeight = 768;
            mWideScreen = false;
        }
        else
        {
            mFullscreenFailed = true;
            SwitchWindowed(true);
            return;
        }
    }
    else if (result != RESULT_OK)
    {
        EndPlayWithFatalError(
            GetStringOrDefault("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
            DDInterface::ResultToString(result) + " " + DisplayErrorText());
    }

    bool wasActive = mActive;
    mMinimizedNow = false;
    mActive = windows.GetActiveWindow() == mHWnd;
    // Coming back from minimized gives up the automatic mute, if losing focus mutes, and always
    // refreshes the focus. Otherwise the focus is refreshed when the active state has changed.
    if (mMinimized)
    {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimized = false;
        UpdateFocus();
    }
    else if (mActive != wasActive)
        UpdateFocus();

    ReapplyImageMemoryOptions();
    WidgetsSetScreenImage(DisplayScreenImage());
    WidgetsMarkAllDirty();
    // The timer belongs to the window handle, so each new window needs its own.
    windows.SetTimer(mHWnd, static_cast<uint32_t>(mFrameTime));

    if (mIsWindowed)
        PlaceMainWindow();
    // Published last, when the window has been created and placed.
    PublishCursorThreadView();
}

// The last fitting applies whatever the preferred position held.
void TeskAppBase::PlaceMainWindow()
{
    // A window taller than the work area is placed at a reduced size, while mWidth and mHeight
    // keep the game's own size.
    WindowPlace place = FitToWorkArea(mWidth, mHeight, DesktopWorkArea());
    Platform::GetWindowSystem().PlaceWindow(mHWnd, place.x, place.y, place.width, place.height);
}

// A full-screen window publishes a size of 0 by 0. The handle is stored after the size that goes
// with it.
void TeskAppBase::PublishCursorThreadView()
{
    mCursorThreadWidth = mIsWindowed ? mWidth : 0;
    mCursorThreadHeight = mIsWindowed ? mHeight : 0;
    mCursorThreadWindow = mHWnd;
}

// Both paths ask for 3D; the middle argument is not used. `force` rebuilds the window even when
// the mode stays the same.
void TeskAppBase::SwitchScreenMode(bool windowed, bool, bool force)
{
    if (mForceFullscreen)
        windowed = false;
    if (windowed == mIsWindowed && !force)
    {
        Set3DMode(true, true);
        return;
    }
    // Changes just the flag, because MakeWindow initializes the display itself and a second
    // initialization would be wasted.
    Set3DMode(true, false);
    mIsWindowed = windowed;
    MakeWindow();
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    // While a web page is being opened the window is shown without activation, so it does not take
    // the focus.
    windows.ShowAppWindow(mHWnd, mURLPending ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
    // The sound manager was tied to the old handle and needs the new one.
    if (mSoundManager != nullptr)
        mSoundManager->SetCooperativeWindow(mHWnd, mIsWindowed);
}

void TeskAppBase::SwitchWindowed(bool windowed)
{
    SwitchScreenMode(windowed, Is3D(), false);
}

void TeskAppBase::ResetScreenMode()
{
    SwitchScreenMode(mIsWindowed, Is3D(), true);
}

void TeskAppBase::Set3DMode(bool on, bool reinit)
{
    // Before the display interface exists there is no flag to change.
    if (mDDInterface == nullptr || mDDInterface->mIs3D == on)
        return;
    m3DChangedThisSession = true;
    mDDInterface->mIs3D = on;
    // Without reinit the new flag waits for the next InitDisplay.
    if (!reinit)
        return;
    int result = InitDisplay();
    if (result != RESULT_OK)
    {
        // Falls back to no 3D once: the nested call has `on` false, so it cannot recurse further,
        // and it refreshes the images itself when it succeeds.
        if (on)
            Set3DMode(false, reinit);
        return;
    }
    ReapplyImageMemoryOptions();
    WidgetsSetScreenImage(DisplayScreenImage());
    WidgetsMarkAllDirty();
}

void TeskAppBase::SetDrawToVideoMemory(bool on)
{
    if (on == mDrawToVideoMemory)
        return;
    mDrawToVideoMemory = on;
    DisplaySetDrawToVideoMemory(on);
    // The display made a new screen image for the other memory.
    WidgetsSetScreenImage(DisplayScreenImage());
    WidgetsMarkAllDirty();
}

// The desktop's display mode is never changed here, so there is nothing to restore.
void TeskAppBase::RestoreDisplaySettings()
{
    mChangeDesktopMode = false;
}

bool TeskAppBase::CanSetGamma()
{
    return mDDInterface != nullptr && DisplayHasGammaControl();
}

void TeskAppBase::SetGamma(float level)
{
    // Without gamma control the request is dropped silently.
    if (!CanSetGamma())
        return;
    float gamma = GammaOfLevel(level);
    uint16_t ramp[3][256];
    BuildGammaRamp(ramp, gamma, gamma, 1.0f);
    DisplaySetGammaRamp(ramp);
}

// Later calls do nothing, so the loading work runs once. If the thread cannot start, this call
// blocks until that work is done.
void TeskAppBase::StartLoadingThread()
{
    if (mLoadingThreadStarted)
        return;
    // Both flags are set before the thread starts, so the loading code already sees them.
    mLoading = true;
    mLoadingThreadStarted = true;
    mLoadingThread = std::make_unique<Platform::Thread>();
    bool started = mLoadingThread->Start([this] {
        LoadingThreadProc();
        Platform::DebugOutput(
            FormatString("Resource Loading Time: %d\r\n",
                         static_cast<int>(Platform::GetWindowSystem().Clock().NowMs() - mConstructTick)));
        mLoadingThreadCompleted = true;
    });
    // A thread that cannot start would leave the game waiting for ever: run its work here instead.
    if (!started)
    {
        LoadingThreadProc();
        mLoadingThreadCompleted = true;
    }
}

void TeskAppBase::WaitForLoadingThread()
{
    // Joining waits exactly as long as the 20 ms polls would, without the polls.
    if (mLoadingThread)
        mLoadingThread->Join();
}

// Gives 1.0 once mLoaded is set and 0.0 before the thread starts or while no task total is known.
double TeskAppBase::GetLoadingThreadProgress()
{
    if (mLoaded)
        return 1.0;
    if (!mLoadingThreadStarted)
        return 0.0;
    // One read serves both the zero test and the division. 3 of 12 tasks give 0.25, and the cap
    // holds the result at 1.0 if more tasks finish than were announced.
    int total = mNumLoadingThreadTasks;
    if (total == 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(mCompletedLoadingThreadTasks) / total);
}

} // namespace Tesk
