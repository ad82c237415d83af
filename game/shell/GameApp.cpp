#include "GameApp.h"

#include "Board.h"
#include "Folders.h"
#include "ImageFileHelpers.h"
#include "KivFile.h"
#include "LanguageFile.h"
#include "MainMenuBase.h"
#include "PakFile.h"
#include "PakInterface.h"
#include "PlatformSystem.h"
#include "PlatformThreads.h"
#include "ResourceIds.h"
#include "ResourceManager.h"
#include "SceneFileFault.h"
#include "SceneRoster.h"
#include "ScreenFade.h"
#include "TitleScreen.h"
#include "WidgetManager.h"
#include "WindowSystem.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Tesk
{

GameApp* gGameApp = nullptr;

GameApp::GameApp() : GameApp(Platform::GetProgramFolder()) {}

GameApp::GameApp(const std::string& programFolder)
{
    // The archive is found relative to the folder current at start, before the change below.
    gPakInterface->AddArchive("main.pak");
    if (!programFolder.empty())
        Platform::SetCurrentFolder(programFolder);
    // Init moves to the start folder again; it is this one (empty: stay where we are).
    mStartFolder = programFolder;
    LoadLanguageFile("Data/Lang/Eng/lang.xml");

    mProductVersion = "1.0";
    mTitle = GetString("GAME_TITLE");
    mProductName = "Velmoor";
    mRegKey = "Quenrow\\Velmoor";

    mWideScreen = true;
    mStretch = false;
    ReadSettingBoolean("WideScreen", mWideScreen);
    ReadSettingBoolean("Stretch", mStretch);
    int gamma = 50;
    ReadSettingInteger("Gamma", gamma);
    mGamma = gamma / 100.0f;

    mWidth = mWideScreen ? 1280 : 1024;
    mHeight = mWideScreen ? 800 : 768;
    mIsWindowed = false;
    mDebugKeysEnabled = false;
    SetCustomCursors(true);
    TeskAppBase::SetCursor(0);
    Platform::GetWindowSystem().SetCursor(nullptr);
    mAutoEnable3D = true;
    mColorDepth = 32;
    mVSyncUpdates = true;
    gGameApp = this;
    SetSceneSoundPlayer(this);
    SetSceneVideoFactory(&mVideoFactory);
    SetIntroHost(this);
}

GameApp::~GameApp()
{
    // The loader may still be loading into the resources deleted below.
    TeskAppBase::Shutdown();
    WaitForLoadingThread();
    mStartPictureLoader.Join();
    SetSceneSoundPlayer(nullptr);
    SetSceneVideoFactory(nullptr);
    SetIntroHost(nullptr);
    if (mBoard != nullptr)
    {
        mWidgetManager->RemoveWidget(mBoard);
        delete mBoard;
        mBoard = nullptr;
    }
    if (mTitleScreen != nullptr)
    {
        mWidgetManager->RemoveWidget(mTitleScreen);
        delete mTitleScreen;
        mTitleScreen = nullptr;
    }
    mResourceManager->DeleteResources("");
    ReleaseSounds();
    if (gGameApp == this)
        gGameApp = nullptr;
}

void GameApp::ButtonPress(int) {}

Dialog* GameApp::NewDialog(int, bool, const std::string&, const std::string&, const std::string&, int)
{
    return nullptr;
}

bool GameApp::LoadLanguageFile(const char* path)
{
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (file == nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    bool read = ImageLib::ReadWholeFile(file, bytes);
    PakFileClose(file);
    return read && ParseLanguageFile(reinterpret_cast<const char*>(bytes.data()), bytes.size(), this);
}

void GameApp::Init()
{
    TeskAppBase::SetCursor(11);
    TeskAppBase::Init();
    if (mShutdown)
        return;
    // The final splash and the main menu's pictures are the largest the start decodes and need
    // nothing but the display: they are decoded beside the title screen's loads here and the
    // loading thread's after them, so that the title screen and the menu's first frame find them
    // ready and none of these waits for them.
    mStartPictureLoader.Start([this] {
        const std::array<std::string, 3> menu = KivFile::ScenePicturePaths(kMainMenuScene);
        for (const std::string& path : {TitleScreen::SplashPicturePath(0, mWidth), menu[0], menu[1], menu[2]})
        {
            if (mShutdown)
                return;
            PreloadImageFile(path, true);
        }
    });
    LoadResourceManifest();
    if (!mResourceManager->LoadResources("Init") || !ExtractInitResources(mResourceManager) ||
        !mResourceManager->LoadResources("TitleScreen") || !ExtractTitleScreenResources(mResourceManager))
    {
        mShutdownRequested = true;
        ShowResourceError(true);
        return;
    }
    mTitleScreen = new TitleScreen(this);
    mTitleScreen->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mTitleScreen);
    mNumLoadingThreadTasks =
        mResourceManager->CountGroupResources("CORVANE") + mResourceManager->CountGroupResources("Game");
}

void GameApp::PauseOnAppClock(std::uint32_t start, int milliseconds)
{
    // The pause runs on the application's clock, so that a run on a stepped clock shows the same
    // progress at the same frame as long as the loads themselves keep up.
    Platform::AppClock& clock = Platform::GetWindowSystem().Clock();
    while (!mShutdown && clock.NowMs() - start < static_cast<std::uint32_t>(milliseconds))
        Platform::SleepMilliseconds(1);
}

void GameApp::LoadingThreadProc()
{
    Platform::AppClock& clock = Platform::GetWindowSystem().Clock();
    mResourceManager->StartLoadResources("CORVANE");
    while (mResourceManager->LoadNextResource())
    {
        ++mCompletedLoadingThreadTasks;
        if (mShutdown)
            return;
        PauseOnAppClock(clock.NowMs(), mLoadingPauseMs);
        mTitleRepaintPending = true;
    }
    mStartPictureLoader.Join();
    // The error's box is the main thread's, which then ends the program (LoadingThreadCompleted).
    if (mResourceManager->HadError() || !ExtractCORVANEResources(mResourceManager))
        mLoadFailed = true;
}

void GameApp::StopThreads()
{
    TeskAppBase::StopThreads();
    // A loading thread left running may still be joining the picture loader itself.
    if (mLoadingThread == nullptr || !mLoadingThread->IsRunning())
        JoinStoppingThread(&mStartPictureLoader);
}

void GameApp::UpdateFraction(float fraction)
{
    // Widgets belong to the main thread: the loader's repaint request is applied here.
    if (mTitleRepaintPending.exchange(false) && mTitleScreen != nullptr)
        mTitleScreen->MarkDirty();
    TeskAppBase::UpdateFraction(fraction);
}

void GameApp::LoadingThreadCompleted()
{
    TeskAppBase::LoadingThreadCompleted();
    // A game without its resources cannot be played: the error ends the program as a failure.
    if (mLoadFailed)
        ShowResourceError(true);
    if (mShutdownRequested || mTitleScreen == nullptr)
        return;
    while (!mTitleScreen->IsDone())
    {
        if (mShutdown)
            return;
        mTitleScreen->MarkDirty();
        ProcessStep(nullptr);
    }
    mTitleScreen->Close();
}

void GameApp::CreateBoard()
{
    mTitleScreen = nullptr;
    mBoard = new Board(this);
    mBoard->SetCursorByName("cursor");
    mBoard->Resize(0, 0, 1280, 800);
    mWidgetManager->AddWidget(mBoard);
    mWidgetManager->SetFocus(mBoard);
    SetGamma(mGamma);
}

void GameApp::RequireScene(KivFile& scene)
{
    scene.LoadImages();
    const std::string fault = SceneFileFault(scene);
    if (!fault.empty())
        EndPlayWithFatalError(fault);
}

void GameApp::CheckStageScenes(SceneStage stage, const KivFile* made)
{
    const std::string fault = StageSceneFault(this, stage, made);
    if (!fault.empty())
        EndWithFatalError(fault);
}

void GameApp::KeepPlayBeforeFatalEnd()
{
    // Once: a file that fails while the game is saved ends the program without another save.
    if (!mEndingPlay && mBoard != nullptr && mBoard->mMainMenu != nullptr)
    {
        mEndingPlay = true;
        mBoard->mMainMenu->SaveGameInPlay();
    }
}

bool GameApp::IsFading()
{
    return mBoard != nullptr && mBoard->mFade->IsFading();
}

void GameApp::StartFade(const void* requester)
{
    if (mBoard != nullptr)
        mBoard->mFade->Restart(requester);
}

void GameApp::SetCursorByName(const char* name)
{
    if (mBoard != nullptr)
        mBoard->SetCursorByName(name);
}

void GameApp::Shutdown()
{
    if (mShutdown || (mPrimaryThreadId != 0 && Platform::CurrentThreadId() != mPrimaryThreadId))
    {
        // Another thread only asks; the main loop comes back here on the primary thread.
        TeskAppBase::Shutdown();
        return;
    }
    WriteSettingBoolean("WideScreen", mWideScreen);
    WriteSettingBoolean("Stretch", mStretch);
    WriteSettingInteger("Gamma", static_cast<int>(std::lround(mGamma * 100.0f)));
    if (mBoard != nullptr)
        mBoard->RequestSave();
    TeskAppBase::Shutdown();
}

void GameApp::GotFocus()
{
    TeskAppBase::GotFocus();
    if (mBoard != nullptr)
        mBoard->SetPaused(false);
}

void GameApp::LostFocus()
{
    TeskAppBase::LostFocus();
    if (mBoard != nullptr)
        mBoard->SetPaused(true);
}

} // namespace Tesk
