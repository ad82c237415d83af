#pragma once
// The application object: one per process, reached through gTeskAppBase. It runs the fixed-step
// main loop, turns window messages into widget input, keeps the settings store, the string table
// and properties, dialogs and message boxes, the image registry and the volumes.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AspectRatio.h"
#include "Buffer.h"
#include "ButtonListener.h"
#include "DialogListener.h"
#include "EditClipboard.h"
#include "PropertiesTarget.h"
#include "Rect.h"
#include "SharedImage.h"
#include "SystemKeys.h"
#include "WindowTypes.h"

namespace Platform
{
class InstanceLock;
class Thread;
class Waitable;
} // namespace Platform

namespace Tesk
{

class AppTransferDemoLink;
class Color;
class DDImage;
class DDInterface;
class Dialog;
class Image;
class MemoryImage;
class PreloadedImages;
class MusicInterface;
class PendingPopups;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

class TeskAppBase : public ButtonListener,
                    public DialogListener,
                    public PropertiesTarget,
                    public EditClipboard
{
public:
    TeskAppBase();

    // Button listener slots (base behaviour: nothing).
    void ButtonPressWithCount(int id, int clickCount) override;
    void ButtonPress(int id) override;
    void ButtonClick(int id) override;
    void ButtonHeld(int id) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;
    void ButtonMouseMove(int id, int x, int y) override;

    virtual bool ProcessFrame(bool allowSleep);
    virtual void Update();
    virtual bool UpdateApp();
    virtual void UpdateFraction(float fraction);
    virtual void MakeWindow();
    virtual void ApplyCursor();
    virtual void ReapplyImageMemoryOptions();
    virtual void DeleteNativeImageBuffers();
    virtual void DeleteImageCaches();
    virtual void LoadingThreadCompleted();
    virtual ~TeskAppBase();
    virtual MusicInterface* CreateMusicInterface(HWND window);
    virtual void PostInit();
    virtual void PreShutdown();
    virtual void MainLoopEnded();
    virtual void LoadingThreadProc();
    virtual void WriteSettings();
    virtual void ReadSettings();
    virtual Dialog* NewDialog(int id, bool modal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode);
    virtual void BeforeMakeWindow();
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, int type);
    virtual int MsgBoxA(const std::string& text, const std::string& caption, int type);
    // A box of the main thread's: asked for on another thread, it waits for the main loop's next
    // step (or for the program's end, DoExit) and that thread goes on at once.
    virtual void PopupW(const std::wstring& text);
    virtual void PopupA(const std::string& text);
    virtual void LogScreenSaverError(const std::string& text);
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void CrashOccurred();
    virtual std::string GetCrashInfoText();
    virtual void AddCrashReportFields(std::map<std::string, std::string>& fields);
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void ParseCommandLineArgs(const std::string& args);
    virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
    virtual void HandleNotifyMessage(WPARAM wParam, LPARAM lParam);
    virtual void HandleOtherInstance();
    virtual void Start();
    virtual void Init();
    virtual void PreDisplayInit();
    virtual void PostDisplayInit();
    virtual bool ChangeDirHook(const std::string& folder);
    virtual void PlaySampleWithPan(int soundId, int pan);
    virtual void PlaySample(int soundId);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool autoMute);
    virtual void Unmute(bool autoMute);
    virtual double GetLoadingThreadProgress();
    // A picture decoded by PreloadImageFile for the same path and scan is taken instead of decoded.
    virtual DDImage* LoadImageFile(const std::string& path, bool scanAlpha);
    virtual SharedImageRef GetSharedImage(const std::string& path, const std::string& variant, bool* isNew);
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    virtual void SwitchWindowed(bool windowed);
    virtual void ResetScreenMode();
    virtual void SetDrawToVideoMemory(bool on);
    virtual Dialog* DoDialog(int id, bool modal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialogByPointer(Dialog* dialog);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void KillDialogByPointer(Dialog* dialog);
    virtual void KillDialog(int id);
    virtual bool RemoveDialog(int id, bool removeWidget, bool deleteWidget);
    virtual int GetDialogCount();
    virtual void ModalOpen();
    virtual void ModalClose();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual bool IsAltKeyUsed(int ch);
    virtual bool DebugKeyDown(int key);
    virtual bool DebugKeyDownAsync(int key, bool ctrl, bool alt);
    virtual void CloseRequestAsync();
    virtual void Notify3DTestChanged();
    virtual std::string GetCrashUploadFile();
    virtual bool CheckSignature(const Buffer& data, const std::string& fileName);
    virtual bool DrawFrame();
    virtual void Redraw(Rect* area);
    virtual void PreInit();
    virtual void MainLoop();
    virtual bool ProcessStep(bool* updated);
    virtual bool RunUntilUpdate();
    virtual bool CanRestoreWindow();

    // Dialog listener side: dialog buttons 1000 and 1001 become ids 2000 + and 3000 + dialog id.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonClick(int dialogId, int buttonId) override;

    TeskAppBase(const TeskAppBase&) = delete;
    TeskAppBase& operator=(const TeskAppBase&) = delete;

    // Application object.
    void UpdateFocus();
    void ClearKeysDown();
    bool Is3D();
    bool IsScreenSaver() const { return mIsScreenSaver; }
    bool Is3DSupported();
    bool Is3DRecommended();
    void DeleteImageTexture(MemoryImage* image);
    uint32_t* GetNativeAlpha(MemoryImage* image);
    uint8_t* GetRLAlpha(MemoryImage* image);
    uint8_t* GetRLAdditive(MemoryImage* image);
    // Ends the process with the code; the threads it stops first, and the ones it leaves, are
    // listed where it is defined.
    [[noreturn]] void DoExit(int code);
    // Data the program cannot go on without: the error box says why, and the process ends as a
    // failure at once, saving nothing (a shutdown would save a game it could not make).
    [[noreturn]] void EndWithFatalError(const std::string& text);
    // A file or the display the program cannot go on without failed in play: what the player has
    // is kept first (KeepPlayBeforeFatalEnd), then the error box says why and the process ends as
    // a failure.
    [[noreturn]] void EndPlayWithFatalError(const std::string& text);
    // Keeps what the player has, as a quit keeps it, before a fatal end in play; the framework
    // holds nothing of the player's.
    virtual void KeepPlayBeforeFatalEnd() {}
    // Ends the application's threads for a process about to end, mShutdown set (DoExit): the
    // loading and cursor threads; an application adds its own.
    virtual void StopThreads();
    // Waits for a thread told to stop (mShutdown) and joins it; one still running after a few
    // seconds (held up by something of the caller's) is left running.
    static void JoinStoppingThread(Platform::Thread* thread);
    // Shows the popups other threads asked for, oldest first; on the main thread only.
    void ShowPendingPopups();
    void LoadResourceManifest();

    // Main loop and frame timing.
    void AccumulateFrameTime();
    uint32_t ClearUpdateBacklog(bool longPause);

    // Window, display initialisation, loading and cursor threads.
    int InitDisplay();
    void Set3DMode(bool on, bool reinit);
    void StartLoadingThread();
    void WaitForLoadingThread();
    void StartCursorThread();
    void RestoreDisplaySettings();
    bool CanSetGamma();
    void SetGamma(float level);

    // Command line and single instance.
    int GetNextDemoNumber(const std::string& prefix, int keep, bool deleteOldest);
    void CheckOtherInstance();
    void PollOtherInstance();

    // Demo recording and playback. Every call runs on the primary thread.
    void DemoWriteUpdateDelta();
    bool DemoReadRecordHeader();
    void DemoReplayRecords();
    void DemoSyncBuffer(Buffer& data);
    void DemoSyncInt(int& value);
    void DemoSyncBool(bool& value);
    void DemoSyncString(std::string& text);
    void DemoCheckpointString(const std::string& text);
    void DemoCheckpointInt(int value);
    bool FileExists(const std::string& path);
    bool ReadBufferFromFile(const std::string& path, Buffer& out, bool noDemo = false);
    bool WriteBytesToFile(const std::string& path, const void* data, int length);
    bool WriteBufferToFile(const std::string& path, const Buffer& buffer);
    bool EraseFile(const std::string& path);
    void DemoSyncDisplayMode();
    // Waits a demo replays: a registered handle's wait is recorded with the update it ended at.
    void DemoRegisterHandle(Platform::Waitable* handle);
    DWORD WaitForObject(Platform::Waitable* handle);
    bool DemoWaitForObject(Platform::Waitable* handle);
    bool WriteDemoFile();
    bool ReadDemoFile(std::string& error);
    void SetUpAppDataFolder();
    // Init's start of a demo: reads the one to play, or checks that the one to record can be written.
    void StartDemo();
    // Writes the recorded demo and ends the recording (the destructor's write then does nothing);
    // false when the file could not be written. True when nothing was recorded.
    bool FinishDemoRecording();
    void ReadDemoDisplayMode();
    void AddDemoMarker(const std::string& name);
    void ShowMarkerListDialog();
    void ShowJumpToTimeDialog();
    void ToggleDemoSound();
    void DemoControlKey(int ch);
    void DemoRecordMessage(const MSG& msg);
    void DemoRecordMouseCrossing(bool entered);
    void DemoRecordLoadingDone();

    // Developer overlays.
    void DrawFpsOverlay();
    void DrawMouseOverlay(int x, int y);
    void DrawDemoTimeOverlay();
    // The next frames-per-second read-out shows 0 and starts counting afresh.
    void RestartFpsOverlay();
    // Puts the overlay images on the screen image, bottom right (DrawFrame, after the widgets).
    void DrawOverlayImages();
    void DeleteOverlayImages();

    // Screenshots, image dump and video statistics.
    void TakeScreenshot();
    void DumpImages();
    void ShowVideoStats();
    // The text of the video statistics box.
    std::string GetVideoStatsText();

    // Screen-saver mode and the idle watcher.
    bool ScreenSaverFilterMessage(LRESULT* result, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void IdleWatcher(uint32_t now);

    // Window procedure, message queue and input.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool ProcessQueuedMessages(bool onlyOne);
    void ProcessDeferredDeletes();

    // Settings store.
    bool WriteSettingValue(const std::string& name, int valueType, const char* data, int length);
    bool WriteSettingString(const std::string& name, const std::string& value);
    bool WriteSettingInteger(const std::string& name, int value);
    bool WriteSettingBoolean(const std::string& name, bool value);
    bool WriteSettingData(const std::string& name, const char* data, int length);
    bool ReadSettingValueFrom(HKEY root, const std::string& name, int* valueType, char* data, int* length);
    bool ReadSettingValue(const std::string& name, int* valueType, char* data, int* length);
    bool ReadSettingString(const std::string& name, std::string& out);
    bool ReadSettingInteger(const std::string& name, int& out);
    bool ReadSettingBoolean(const std::string& name, bool& out);
    bool ReadSettingData(const std::string& name, char* data, int* length);
    void EraseRegistryValue(const std::string& name);
    std::string GetSettingsPath() const;

    // String table and properties.
    void SetString(const std::string& id, const std::wstring& text);
    void SetBoolean(const std::string& id, bool value);
    void SetInteger(const std::string& id, int value);
    void SetDouble(const std::string& id, double value);
    std::string GetString(const std::string& id);
    std::string GetStringOrDefault(const std::string& id, const std::string& fallback);
    bool GetBoolean(const std::string& id);
    bool GetBoolean(const std::string& id, bool fallback);
    int GetInteger(const std::string& id);
    int GetInteger(const std::string& id, int fallback);
    double GetDouble(const std::string& id);
    double GetDouble(const std::string& id, double fallback);
    std::vector<std::string> GetStringArray(const std::string& id);
    bool LoadProperties(const std::string& path, bool required, bool checkSignature);
    bool LoadDefaultProperties();
    void SetStringProperty(const std::string& id, const std::wstring& text) override;
    void SetBooleanProperty(const std::string& id, bool value) override;
    void SetIntegerProperty(const std::string& id, int value) override;
    void SetDoubleProperty(const std::string& id, double value) override;
    void AddStringArrayProperty(const std::string& id, const std::vector<std::string>& list) override;

    // Dialogs and popups.
    void ShowResourceError(bool exitNow);

    // Image registry, shared images and image utilities.
    void AddMemoryImage(MemoryImage* image);
    std::vector<MemoryImage*> MemoryImageSnapshot();
    void RemoveMemoryImage(MemoryImage* image);
    void CleanSharedImages();
    // Takes the image out of the cache at once when no one else holds it; the reference is released.
    void DropSharedImage(SharedImageRef& ref);
    // Decodes a picture ahead of its LoadImageFile with the same path and scan; safe on any thread.
    void PreloadImageFile(const std::string& path, bool scanAlpha);
    // Lets go of the preloaded pictures no load took.
    void DropPreloadedImages();
    MemoryImage* CopyImage(Image* image);
    MemoryImage* CopyImageRect(Image* image, const Rect& rect);
    DDImage* CrossfadeImages(Image* a, const Rect& rectA, Image* b, const Rect& rectB, double fraction);
    void TintImage(Image* image, const Color& color);
    DDImage* CreateTintedImage(Image* image, const Color& color);
    void MirrorImage(Image* image);
    void FlipImage(Image* image);
    void ShiftImageHue(MemoryImage* image, int delta);
    static uint32_t HSLToRGB(int h, int s, int l);
    static uint32_t RGBToHSL(int r, int g, int b);
    static void HSLToRGBArray(const uint32_t* src, uint32_t* dst, int count);
    static void RGBToHSLArray(const uint32_t* src, uint32_t* dst, int count);

    // The clipboard of the edit fields, through the window service.
    void CopyToClipboard(const std::string& text) override;
    std::string GetClipboard() override;

    // Cursors (set by the window issue; stored here so the input code can apply them).
    void SetCursor(int number);
    int GetCursor();
    void SetCursorImage(int number, Image* image);
    void SetCustomCursors(bool on);
    // Moves the pointer to a point of the logical screen, kept inside the window's client area;
    // false when there is no window or the backend cannot move the pointer.
    bool PlacePointer(int x, int y);
    // The pointer on the logical screen; false, (0, 0), when there is no window.
    bool PointerPosition(int& x, int& y);

public:
    uint32_t mRunSeed = 0;
    std::string mPublisherName;
    std::string mPublisherFolder;
    std::string mProductName = "Product";
    std::string mTitle = "TeskApp";
    std::string mRegKey;
    std::string mStartFolder;
    int mNoCatchUpMs = 0;
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mWidth = 640;
    int mHeight = 480;
    int mColorDepth = 32;
    double mMusicVolume = 0.4;
    double mSfxVolume = 0.8;
    double mSavedMusicVolume = 0;
    double mSavedSfxVolume = 0;
    bool mNoMusic = false;
    bool mUseFMod = false;
    bool mCommandLineParsed = false;
    bool mHighCharsInEdits = true;
    std::unique_ptr<Platform::InstanceLock> mInstanceMutex;
    bool mSingleInstance = true;
    UINT mNotifyMessage = 0;
    uint8_t mAdditiveTable[512];
    WidgetManager* mWidgetManager = nullptr;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    uint64_t mPrimaryThreadId = 0;
    bool mCrashed = false;
    std::atomic<bool> mShutdown{false};
    std::atomic<bool> mExitToTop{false};
    bool mIsWindowed = true;
    bool mInWindow = true;
    bool mChangeDesktopMode = false;
    bool mForceFullscreen = false;
    bool mFullscreenFailed = false;
    bool mInitialized = false;
    uint32_t mConstructTick = 0;
    HWND mHWnd = nullptr;
    HWND mInvisHWnd = nullptr;
    bool mIsScreenSaver = false;
    bool mAllowMonitorPowerOff = true;
    std::list<MSG> mMessageQueue;
    bool mNoDraw = false;
    bool mKeepFlipChain = true;
    bool mTabletPC = false;
    DDInterface* mDDInterface = nullptr;
    bool mDrawToVideoMemory = false;
    MusicInterface* mMusicInterface = nullptr;
    bool mSettingsRead = false;
    std::string mProductVersion;
    Image* mCursorImages[13] = {};
    bool mURLPending = false;
    std::string mPendingURL;
    uint32_t mURLStartTick = 0;
    bool mShutdownAfterURL = false;
    uint32_t mLastTimerTick = 0;
    uint32_t mTimerResumeTick = 0;
    uint32_t mLastInputTick = 0;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mFastForwardMuted = false;
    bool mMuteOnLostFocus = true;
    std::set<MemoryImage*> mMemoryImageSet;
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImageMap;
    bool mCleanupSharedImages = false;
    std::unique_ptr<PreloadedImages> mPreloadedImages;

    // Frame timing and loop state.
    int mFrameTime = 10;
    int mUpdatesSinceDraw = 0;
    bool mUpdatedSinceDraw = true;
    bool mNothingDrawnLastFrame = false;
    bool mDrawing = false;
    int mUpdateState = 0;
    int mProcessDepth = 0;
    int mUpdateCount = 0;
    double mElapsedAcc = 0;
    uint32_t mLastTimeStamp = 0;
    double mPendingFraction = 0;
    double mUpdateMultiplier = 1.0;
    bool mDemoPaused = false;
    int mDemoSkipTo = 0;
    bool mDemoSkipToMarker = false;
    bool mDemoDrawNow = false;
    uint32_t mLastPresentTime = 0;
    std::atomic<uint32_t> mNextDrawTime{0};
    int mStepMode = 0;
    int mCursorNum = 0;
    SoundManager* mSoundManager = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    std::list<std::pair<int, Widget*>> mDeferredDeletes;
    bool mMouseIn = false;
    bool mInMainLoop = false;
    bool mActive = false;
    bool mMinimized = false;
    bool mMinimizedNow = false;
    bool mWindowDisabled = false;
    bool mHasFocus = true;

    // Timing statistics.
    int mSleepCount = 0;
    std::atomic<int> mDrawCount{0};
    std::atomic<int> mDrawTime{0};
    int mRedrawCount = 0;
    int mChangedUpdateCount = 0;
    int mWidgetDrawTime = 0;
    int mWidgetDrawCount = 0;
    int mScreenBltTime = 0;

    bool mShowOverlay = false;
    int mOverlayMode = 0;
    bool mAutoStartLoadingThread = true;
    bool mLoadingThreadStarted = false;
    std::atomic<bool> mLoadingThreadCompleted{false};
    bool mLoaded = false;
    bool mLoading = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    bool mCustomCursorsEnabled = false;
    bool mLastRunEndedCleanly = true;
    std::atomic<int> mNumLoadingThreadTasks{0};
    std::atomic<int> mCompletedLoadingThreadTasks{0};
    std::unique_ptr<Platform::Thread> mLoadingThread;
    std::unique_ptr<Platform::Thread> mCursorThread;
    // What the cursor thread reads of the window, published by MakeWindow: the main window, and
    // the game size a windowed client area is scaled to (0 when not windowed).
    std::atomic<HWND> mCursorThreadWindow{nullptr};
    std::atomic<int> mCursorThreadWidth{0};
    std::atomic<int> mCursorThreadHeight{0};

    // Demo recording and playback.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    bool mClosedByUser = false;
    std::string mDemoPrefix = "teskapp";
    std::string mDemoFileName = "teskapp.dmo";
    Buffer mDemoBuffer;
    int mDemoLength = 0;
    std::atomic<int> mDemoMouseX{0};
    std::atomic<int> mDemoMouseY{0};
    int mDemoRecordUpdate = 0;
    bool mDemoNeedHeader = true;
    bool mDemoShortRecord = false;
    int mDemoRecordId = 0;
    int mDemoRecordCount = -1;
    int mDemoRecordStart = 0;
    bool mDemoLoadingDone = false;
    // The replayed keys' Alt and Ctrl, as the display held them while the run was recorded.
    Platform::SystemKeys mDemoKeys;
    std::map<Platform::Waitable*, int> mDemoHandleIds;
    int mDemoHandleCount = 0;
    std::list<std::pair<std::string, int>> mDemoMarkers;

    bool mDebugKeysEnabled = false;
    bool mAllowMaximize = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    int mVSyncRefreshRate = 100;
    bool mVSyncUpdates = false;
    bool mVSyncUnusable = true;
    int mFastSecondCount = 0;
    uint32_t mFastCheckTime = 0;
    uint32_t mFastCheckUpdates = 0;
    bool mWaitForVSync = false;
    bool mSleepForVSync = true;
    bool m3DChangedThisSession = false;
    bool mAutoEnable3D = false;
    bool mTest3D = false;
    int mTest3DMinVideoMemory = 6;
    int mTest3DGoodVideoMemory = 14;
    bool mWideScreen = false;
    bool mStretch = false;
    Rect mScreenBounds;
    AspectRatio mWindowAspect{4, 3};
    // A window whose drawing is narrower than mWindowAspect is widened to it and the picture
    // stretched across; off unless set.
    bool mWindowAspectHack = false;

    std::map<std::string, std::wstring> mStringProperties;
    std::map<std::string, bool> mBooleanProperties;
    std::map<std::string, int> mIntegerProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::string>> mStringArrayProperties;

    ResourceManager* mResourceManager = nullptr;

private:
    friend class AppTransferDemoLink;
    // HTTP transfers record and replay their results in the demo stream through it.
    std::unique_ptr<AppTransferDemoLink> mTransferDemoLink;
    std::unique_ptr<PendingPopups> mPendingPopups;

    void ShutdownBody();
    bool OnPrimaryThread() const;
    void ShowOrHandOverPopup(std::wstring text);
    void ShowPopup(const std::wstring& text);
    std::wstring PopupCaption();
    // A box's text as a line on the terminal, for a box that can no longer come up.
    void WritePopupLine(const std::wstring& text);
    // The boxes other threads asked for after the main thread's last step, at the program's end.
    void WriteLeftOverPopups();
    void ConfirmHardwareAcceleration();
    void CheckDemoThread();
    void ApplyActivation();
    bool ModeSwitchKey(int key, bool withAlt);
    void DemoWriteRecordHeader(bool shortRecord, int id);
    // A filler at the current update, the stream's last record.
    void DemoWriteEndRecord();
    // The session's end: recorded as a close, so that the replay ends where the run did; during
    // playback it is a live close.
    void DemoSessionEnd();
    bool DemoRecordDue(int id);
    bool DemoTakeRecord(int id);
    bool DemoStreamHolds(int64_t bits);
    void DemoEndStream();
    bool DemoRecordHoldsUpdate();
    void DemoReplayRecord();
    void DemoRecordMouse(const MSG& msg);
    void CursorThreadProc();
    void PlaceMainWindow();
    void PublishCursorThreadView();

    // The calls into the display interface the window code makes, kept in one place
    // (TeskAppBaseDisplayLinks.cpp).
    void CreateDisplayInterface();
    Image* DisplayScreenImage();
    bool DisplayHasGammaControl();
    void DisplaySetDrawToVideoMemory(bool on);
    bool DisplayTestResultsChanged();
    void DisplaySetGammaRamp(const uint16_t ramp[3][256]);
    int DisplayMillisPerFrame();
    void DisplayCursorPosition(int& x, int& y);
    void DisplayMoveCursor(int x, int y);
    void DisplaySetPendingCursor(int x, int y);
    std::string DisplayErrorText();
    void RunFrameRemainder(float fraction, bool countUpdates);
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleQueuedMessage(const MSG& msg);
    void HandleTimerTick();
    void HandleMouseMessage(const MSG& msg);

    // The calls into the widget tree, kept in one place (TeskAppBaseWidgets.cpp).
    bool WidgetsUpdateFrame();
    void WidgetsUpdateFrameFraction(float fraction);
    bool WidgetsDrawScreen();
    bool WidgetsIsKeyDown(int key);
    void WidgetsMarkAllDirty();
    void WidgetsSetScreenImage(Image* image);
    void WidgetsSystemColorsChanged();
    void WidgetsKeyDown(int key);
    void WidgetsKeyUp(int key);
    void WidgetsKeyChar(int ch);
    void WidgetsMouseWheel(int delta);
    void WidgetsMapMouseToGame(int& x, int& y);
    void WidgetsMouseMove(int x, int y);
    void WidgetsMouseDown(int x, int y, int clickCount);
    void WidgetsMouseUp(int x, int y, int clickCount);
    void WidgetsMouseExit(int x, int y);
    int WidgetsDownButtons();
    void WidgetsAppFocus(bool gained);
    void WidgetsReleaseMouseCapture();
    void WidgetsClearKeysDown();
    void WidgetsLastMousePosition(int& x, int& y);
    void DeleteWidget(Widget* widget);
};

extern TeskAppBase* gTeskAppBase;
extern TeskAppBase* gCrashApp;
// Set by the idle watcher while the system's screen saver may run: no updates and no drawing.
extern bool gScreenSaverMayRun;
// Set when a present failed; the next frame only tries to present again.
extern bool gDisplayLost;

} // namespace Tesk
