/*
 * Carries the application object through its life: construction, Init, Start with the main loop,
 * shutdown and destruction, plus the abrupt fatal end. Init records the primary thread, reads
 * settings, seeds the random generators, and makes the windows, sound and music; Start then runs
 * MainLoop and returns only when it ends. Shutdown and the destructor share ShutdownBody, which
 * does its work once and on the primary thread, while DoExit skips it and ends the process
 * directly. The flag mShutdown ties these paths together: it turns Init and Start into no-ops and
 * tells the threads to stop. Derived applications add their behaviour through the empty virtual
 * hooks.
 */
#include "TeskAppBase.h"

#include <cstdlib>

#include "AppCursors.h"
#include "AppProcessState.h"
#include "AppTransferDemoLink.h"
#include "AudioOutput.h"
#include "ClassicRandom.h"
#include "D3DTester.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DSoundManager.h"
#include "Dialog.h"
#include "Folders.h"
#include "ImageLib.h"
#include "InstanceLock.h"
#include "MemoryImage.h"
#include "MersenneTwister.h"
#include "MusicInterface.h"
#include "PakInterface.h"
#include "Paths.h"
#include "PendingPopups.h"
#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "PreloadedImages.h"
#include "ResourceManager.h"
#include "TextHelpers.h"
#include "WidgetManager.h"
#include "WindowSystem.h"

namespace Tesk
{

TeskAppBase* gTeskAppBase = nullptr;
TeskAppBase* gCrashApp = nullptr;

TeskAppBase::TeskAppBase()
{
    // Clamps the sum of two bytes by lookup: indexes 0 to 255 give themselves and higher ones give
    // 255, so 200 + 100 = 300 reads 255. The largest sum, 510, still lies inside the 512 entries.
    for (int i = 0; i < 512; ++i)
        mAdditiveTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    gTeskAppBase = this;
    ResetLoopProcessState();
    ResetDisplayProcessState();
    mTransferDemoLink = std::make_unique<AppTransferDemoLink>(*this);
    gTransferDemoLink = mTransferDemoLink.get();
    SetEditClipboard(this);
    ImageLib::LoadJ2KCodec();

    std::string program = Platform::GetProgramPath();
    mProductVersion = GetProductVersion(program);
    mStartFolder = ExtractFileDir(program, false);

    // One clock reading serves all three fields, so the first present and draw times count from
    // the moment of construction.
    uint32_t now = Platform::GetWindowSystem().Clock().NowMs();
    mConstructTick = now;
    mLastPresentTime = now;
    mNextDrawTime = now;

    mStringProperties["DIALOG_BUTTON_OK"] = L"OK";
    mStringProperties["DIALOG_BUTTON_CANCEL"] = L"CANCEL";
    mStringProperties["UPDATE_CHECK_TITLE"] = L"Update Check";
    mStringProperties["UPDATE_CHECK_BODY"] =
        L"Checking if there are any updates available for this product ...";
    mStringProperties["UP_TO_DATE_TITLE"] = L"Up to Date";
    mStringProperties["UP_TO_DATE_BODY"] = L"There are no updates available for this product at this time.";
    mStringProperties["NEW_VERSION_TITLE"] = L"New Version";
    mStringProperties["NEW_VERSION_BODY"] =
        L"There is an update available for this product.  Would you like to "
        L"visit the web site to download it?";

    mDemoPrefix = "teskapp";
    mDemoFileName = mDemoPrefix + ".dmo";
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    mPreloadedImages = std::make_unique<PreloadedImages>();
    mPendingPopups = std::make_unique<PendingPopups>();
    gCrashApp = this;
}

TeskAppBase::~TeskAppBase()
{
    // Does nothing more if Shutdown already ran. Virtual calls made from a destructor reach this
    // class's versions, so a derived PreShutdown or WriteSettings runs only if Shutdown was called
    // before destruction began.
    ShutdownBody();
    // Needs mDDInterface for Is3D and the test results, so it comes before the display interface
    // is deleted.
    ConfirmHardwareAcceleration();
    // The loader may still use anything deleted below.
    WaitForLoadingThread();

    for (auto& [id, dialog] : mDialogMap)
    {
        // The widget manager must let go of the dialog before it is deleted, and so must itself
        // outlive this loop.
        mWidgetManager->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogMap.clear();
    mDialogList.clear();
    // Widgets still waiting for their deferred deletion have no other owner left.
    for (auto& [depth, widget] : mDeferredDeletes)
        DeleteWidget(widget);
    mDeferredDeletes.clear();

    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    if (mInvisHWnd != nullptr)
    {
        windows.SetUserData(mInvisHWnd, nullptr);
        windows.DestroyAppWindow(mInvisHWnd);
        mInvisHWnd = nullptr;
    }

    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteOverlayImages();
    DropPreloadedImages();

    // The map owns these images. They go while mDDInterface is still set, because
    // DeleteImageTexture does nothing once it is null.
    for (auto& [key, record] : mSharedImageMap)
        delete record.mImage;
    mSharedImageMap.clear();

    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;

    if (mHWnd != nullptr)
    {
        windows.SetUserData(mHWnd, nullptr);
        windows.DestroyAppWindow(mHWnd);
        mHWnd = nullptr;
    }

    windows.DestroyCursor(mHandCursor);
    windows.DestroyCursor(mDraggingCursor);
    mHandCursor = mDraggingCursor = nullptr;
    // Each global is cleared only if it still points here, so another object that has since taken
    // it over keeps it.
    if (GetEditClipboard() == this)
        SetEditClipboard(nullptr);
    if (gTeskAppBase == this)
        gTeskAppBase = nullptr;
    if (gTransferDemoLink == mTransferDemoLink.get())
        gTransferDemoLink = nullptr;
    WriteDemoFile();
    // Released only after the settings and the demo file have been written, so a copy started next
    // does not overlap with those writes.
    mInstanceMutex.reset();
    if (gCrashApp == this)
        gCrashApp = nullptr;
    // Every thread of the application's has ended.
    WriteLeftOverPopups();
}

void TeskAppBase::ButtonPressWithCount(int, int) {}
void TeskAppBase::ButtonPress(int) {}
void TeskAppBase::ButtonClick(int) {}
void TeskAppBase::ButtonHeld(int) {}
void TeskAppBase::ButtonMouseEnter(int) {}
void TeskAppBase::ButtonMouseLeave(int) {}
void TeskAppBase::ButtonMouseMove(int, int, int) {}

void TeskAppBase::LoadingThreadCompleted() {}
void TeskAppBase::PostInit() {}
void TeskAppBase::PreShutdown() {}
void TeskAppBase::MainLoopEnded() {}
void TeskAppBase::LoadingThreadProc() {}
void TeskAppBase::BeforeMakeWindow() {}
void TeskAppBase::PreDisplayInit() {}
void TeskAppBase::PostDisplayInit() {}
// False means the hook did not choose a folder: Init then makes mStartFolder current itself,
// unless it is empty.
bool TeskAppBase::ChangeDirHook(const std::string&)
{
    return false;
}
void TeskAppBase::GotFocus() {}
void TeskAppBase::LostFocus() {}
bool TeskAppBase::DebugKeyDownAsync(int, bool, bool)
{
    return false;
}
void TeskAppBase::CloseRequestAsync() {}
void TeskAppBase::Notify3DTestChanged() {}
void TeskAppBase::PreInit() {}

void TeskAppBase::Init()
{
    // ShutdownBody compares against this id; while it is still 0, a shutdown from any thread is
    // carried out directly.
    mPrimaryThreadId = Platform::CurrentThreadId();
    if (mShutdown)
        return;

    PreInit();
    SetUpAppDataFolder();
    if (!mCommandLineParsed)
        ParseCommandLine();
    if (mIsScreenSaver)
        mSingleInstance = false;
    if (!ChangeDirHook(mStartFolder) && !mStartFolder.empty())
        Platform::SetCurrentFolder(mStartFolder);
    if (auto* pak = dynamic_cast<PakInterface*>(GetPakInterface()))
    {
        // Without its archive the game would stop at the first resource it lacks, naming that.
        std::string refusal;
        // Only a failure that comes with a reason is fatal. When AddArchive fails and leaves the
        // reason empty, startup goes on without the archive.
        if (!pak->AddArchive("main.pak", &refusal) && !refusal.empty())
        {
            EndWithFatalError("The game's data file main.pak is damaged: " + refusal);
        }
    }

    // A second copy ends before it writes anything: its settings' "InProgress" would be the first
    // copy's.
    CheckOtherInstance();
    ReadSettings();

    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    mRunSeed = windows.Clock().NowMs();
    SeedRandom(static_cast<int>(mRunSeed));
    StartDemo();
    // A demo keeps only the run's seed, so while one is recorded or played the classic generator
    // starts from it too.
    bool demo = mRecordingDemo || mPlayingDemo;
    // Outside a demo the clock is read again, so this seed may differ from mRunSeed; in a demo
    // both generators must start from the one recorded value.
    SeedClassicRand(demo ? mRunSeed : static_cast<unsigned>(windows.Clock().NowMs()));

    mInvisHWnd = windows.CreateAppWindow(mTitle, 0, 0, 0, 0, false, &TeskAppBase::WindowProc, this);

    CursorMasks hand = HandCursorMasks();
    mHandCursor = windows.CreateMaskCursor(hand.andMask, hand.xorMask, 32, 32, hand.hotX, hand.hotY);
    CursorMasks dragging = DraggingCursorMasks();
    mDraggingCursor =
        windows.CreateMaskCursor(dragging.andMask, dragging.xorMask, 32, 32, dragging.hotX, dragging.hotY);

    BeforeMakeWindow();
    // Taken after BeforeMakeWindow, so a size that hook puts in mWidth and mHeight is the one the
    // widgets get.
    mWidgetManager->SetViewRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    MakeWindow();
    // On replay the display mode the recording's first window got is taken.
    ReadDemoDisplayMode();

    // A sound manager that already exists is kept. With mNoMusic set, a new one is given a null
    // window.
    if (mSoundManager == nullptr)
        mSoundManager = new DSoundManager(mNoMusic ? nullptr : mHWnd, mUseFMod);
    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface(mInvisHWnd);
    SetMusicVolume(mMusicVolume);

    if (mIsScreenSaver)
        SetCursor(11);
    PostInit();
    // Set last, so it stays false through PostInit and after an Init that returned early.
    mInitialized = true;
}

void TeskAppBase::Start()
{
    if (mShutdown)
        return;
    StartCursorThread();
    if (mAutoStartLoadingThread)
        StartLoadingThread();

    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    if (mHWnd != nullptr)
        windows.ShowAppWindow(mHWnd, SW_SHOW);
    uint32_t start = windows.Clock().NowMs();
    mInMainLoop = true;
    mLastTimerTick = start;
    mLastInputTick = start;
    MainLoop();
    // One more pass after the loop, for widgets whose deletion was put off during its last step.
    ProcessDeferredDeletes();
    mInMainLoop = false;
    WaitForLoadingThread();

    // Holds milliseconds despite its name; the division by 1000.0 below makes them seconds, so
    // 12345 prints as 12.345.
    int seconds = static_cast<int>(windows.Clock().NowMs() - start);
    Platform::DebugOutput(FormatString("Seconds       = %g\r\n", seconds / 1000.0));
    Platform::DebugOutput(FormatString("Sleep Count   = %d\r\n", mSleepCount));
    Platform::DebugOutput(FormatString("Update Count  = %d\r\n", mUpdateCount));
    Platform::DebugOutput(FormatString("Draw Count    = %d\r\n", mDrawCount.load()));
    Platform::DebugOutput(FormatString("Draw Time     = %d\r\n", mDrawTime.load()));
    Platform::DebugOutput(FormatString("Screen Blt    = %d\r\n", mScreenBltTime));
    // The rate is over time spent drawing and presenting, not over the whole run: 600 frames in
    // 8000 + 2000 ms give 60. The test avoids dividing by zero when nothing was timed.
    if (mDrawTime + mScreenBltTime > 0)
        Platform::DebugOutput(
            FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mScreenBltTime)));

    // The hook runs before the settings are written, so what it changes in them is still saved.
    MainLoopEnded();
    WriteSettings();
}

void TeskAppBase::Shutdown()
{
    ShutdownBody();
}

void TeskAppBase::ShutdownBody()
{
    // Off the primary thread only the request is noted and the caller goes on at once; nothing has
    // been shut down when this returns.
    if (mPrimaryThreadId != 0 && Platform::CurrentThreadId() != mPrimaryThreadId)
    {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown)
        return;
    // Both flags are set before PreShutdown, so a Shutdown called from within that hook returns at
    // the test above instead of starting over. The cursor thread joined below also has to see
    // mShutdown first.
    mExitToTop = true;
    mShutdown = true;
    PreShutdown();

    // A volume that stands at 0 during playback gets its saved value back, before the settings are
    // written further down.
    if (mPlayingDemo)
    {
        if (mMusicVolume == 0)
            SetMusicVolume(mSavedMusicVolume);
        if (mSfxVolume == 0)
            SetSfxVolume(mSavedSfxVolume);
    }
    if (mCursorThread)
        mCursorThread->Join();
    if (mMusicInterface != nullptr)
        mMusicInterface->StopAllMusic();
    if (mHWnd != nullptr)
        Platform::GetWindowSystem().ShowAppWindow(mHWnd, SW_HIDE);
    RestoreDisplaySettings();
    // A shutdown that comes before the settings were read must not write the defaults over the
    // stored ones.
    if (mSettingsRead)
        WriteSettings();
    // The counterpart of LoadJ2KCodec in the constructor; the early return on mShutdown keeps it
    // to one call.
    ImageLib::FreeJ2KCodec();
}

// Settles whether a change of 3D mode made in this session is kept. With a stored choice, or a
// card that tested well, the current mode is saved silently; otherwise the player is asked, and
// only if 3D is now on.
void TeskAppBase::ConfirmHardwareAcceleration()
{
    if (!m3DChangedThisSession)
        return;
    bool stored = false;
    // Only whether a value is stored matters here; the value read is not used.
    if (ReadSettingBoolean("Is3D", stored) || Is3DRecommended())
    {
        WriteSettingBoolean("Is3D", Is3D());
        return;
    }
    // A screen saver asks nobody anything.
    if (!Is3D() || mIsScreenSaver)
        return;
    std::string caption =
        mPublisherName + " " +
        GetStringOrDefault("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
    std::string text = GetStringOrDefault(
        "HARDWARE_ACCEL_SWITCHED_ON",
        "Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower "
        "performance, it "
        "should be switched off.\r\nWould you like to keep Hardware Acceleration switched on?");
    int answer = Platform::GetWindowSystem().ShowMessageBox(nullptr, WidenString(text), WidenString(caption),
                                                            MB_ICONQUESTION | MB_YESNO);
    bool keep = answer == IDYES;
    // Is3D returned true above, so mDDInterface is not null. Answering no switches 3D off but
    // stores nothing, which leaves the question open for a later session.
    mDDInterface->mIs3D = keep;
    if (keep)
        WriteSettingBoolean("Is3D", true);
}

void TeskAppBase::UpdateFocus()
{
    // Focus means active and not minimized. The callbacks below run only when that combination
    // changes, so repeated window messages do not mute or unmute twice.
    bool hasFocus = mActive && !mMinimized;
    if (hasFocus == mHasFocus)
        return;
    mHasFocus = hasFocus;
    if (hasFocus)
    {
        if (mMuteOnLostFocus)
            Unmute(true);
        WidgetsAppFocus(true);
        GotFocus();
    }
    else
    {
        if (mMuteOnLostFocus)
            Mute(true);
        WidgetsAppFocus(false);
        LostFocus();
        Platform::GetWindowSystem().ReleaseCapture();
        WidgetsReleaseMouseCapture();
    }
}

void TeskAppBase::ClearKeysDown()
{
    WidgetsClearKeysDown();
    mCtrlDown = false;
    mAltDown = false;
}

bool TeskAppBase::Is3D()
{
    return mDDInterface != nullptr && mDDInterface->mIs3D;
}

// What the display's 3D test found; without a test, 3D is neither supported nor recommended.
bool TeskAppBase::Is3DSupported()
{
    // An empty failure reason stands for a passed test. Recommended is stricter: the warning must
    // be empty too.
    const D3DTester* tester = mDDInterface != nullptr ? mDDInterface->mD3DTester : nullptr;
    return tester != nullptr && tester->mFailureReason.empty();
}

bool TeskAppBase::Is3DRecommended()
{
    return Is3DSupported() && mDDInterface->mD3DTester->mWarning.empty();
}

void TeskAppBase::DeleteImageTexture(MemoryImage* image)
{
    if (mDDInterface != nullptr)
        mDDInterface->DeleteImageTexture(image);
}

uint32_t* TeskAppBase::GetNativeAlpha(MemoryImage* image)
{
    return image->GetNativeAlpha(mDDInterface);
}

uint8_t* TeskAppBase::GetRLAlpha(MemoryImage* image)
{
    return image->GetRLAlpha();
}

uint8_t* TeskAppBase::GetRLAdditive(MemoryImage* image)
{
    return image->GetRLAdditive(mDDInterface);
}

// std::exit destroys the process's static objects; no thread that could reach one may run on. Stopped
// here: the loading and cursor threads and the application's own (StopThreads), the sound's
// device and stream workers (StopAudioOutput). Left running, as they reach no static object:
// - the cut-scene decoder: it decodes only its manager's clips, and the manager, a static object
//   itself, joins it as it goes;
// - the waiter of an address opened in the browser: it only collects that child's exit;
// - a thread still held up after JoinStoppingThread's wait, which may be waiting for something of
//   the caller's: waiting on would never end.
void TeskAppBase::DoExit(int code)
{
    // The boxes other threads asked for say why the program ends.
    ShowPendingPopups();
    // Set directly instead of through ShutdownBody, so neither PreShutdown nor WriteSettings runs
    // on this path.
    mShutdown = true;
    StopThreads();
    // Comes after the threads have stopped, to catch popups they asked for since the pending ones
    // were shown.
    WriteLeftOverPopups();
    RestoreDisplaySettings();
    Platform::StopAudioOutput();
    std::exit(code);
}

void TeskAppBase::EndWithFatalError(const std::string& text)
{
    PopupA(text);
    DoExit(1);
}

void TeskAppBase::EndPlayWithFatalError(const std::string& text)
{
    // Must come first, since EndWithFatalError never returns.
    KeepPlayBeforeFatalEnd();
    EndWithFatalError(text);
}

void TeskAppBase::StopThreads()
{
    JoinStoppingThread(mLoadingThread.get());
    JoinStoppingThread(mCursorThread.get());
}

void TeskAppBase::JoinStoppingThread(Platform::Thread* thread)
{
    // A thread told to stop ends within a step of its work; seconds more mean it waits for the
    // caller.
    constexpr int kWaitMs = 5000;
    // A thread cannot join itself, so when the fatal end comes from one of these threads it is
    // passed over; a thread that was never made is null here.
    if (thread == nullptr || !thread->IsRunning() || thread->IsCallingThread())
        return;
    // Polls once per millisecond of sleep, up to 5000 times, and stops as soon as the thread
    // signals its end.
    for (int waited = 0; waited < kWaitMs && !thread->IsSignalled(); ++waited)
        Platform::SleepMilliseconds(1);
    // Joined only once signalled, so the join cannot hang; after a timeout the thread is left
    // unjoined.
    if (thread->IsSignalled())
        thread->Join();
}

} // namespace Tesk
