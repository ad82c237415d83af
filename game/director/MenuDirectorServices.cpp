/*
 * Carries out the game director's requests on the application, its board and the main menu. Most
 * methods check the pointers on their way and then forward the call; when one is missing, queries
 * answer with a neutral value such as false, 0 or an empty string, and commands do nothing. Play
 * time, achievements, the guide page and the MO counter are kept in the menu's profile, which
 * SaveProfile hands to the menu for saving. The window that draws achievement notices is separate
 * from the menu's help window, and each has its own path for opening and closing.
 */
#include "MenuDirectorServices.h"

#include "BigMessage.h"
#include "Board.h"
#include "Difficulty.h"
#include "GameApp.h"
#include "HelpWindow.h"
#include "KivFile.h"
#include "MainMenu.h"
#include "MusicInterface.h"
#include "MusicManager.h"
#include "Options.h"
#include "SceneLog.h"
#include "ScreenFade.h"

namespace Tesk
{

namespace
{

// Speed of the music fade the game's FADE step starts, per update.
constexpr double kMusicFadeSpeed = 0.004;
constexpr int kGuideTab = 2;

} // namespace

MenuDirectorServices::MenuDirectorServices(GameApp* app, MainMenu* menu) : mApp(app), mMenu(menu) {}

// Defined here, where HelpWindow is a complete type: destroying mNoticeWindow needs the full
// class, and the header only declares it.
MenuDirectorServices::~MenuDirectorServices() = default;

TeskAppBase* MenuDirectorServices::GetApp()
{
    return mApp;
}

void MenuDirectorServices::StartFade()
{
    if (mApp != nullptr)
        mApp->StartFade(this);
}

bool MenuDirectorServices::IsSettingsDialogOpen()
{
    // Both dialogs are tracked by globals, so the answer depends on neither the application nor
    // the menu.
    return gOptions != nullptr || gDifficulty != nullptr;
}

float MenuDirectorServices::GetPlayTime()
{
    return mMenu != nullptr ? mMenu->mProfile.fGlobalTime : 0;
}

void MenuDirectorServices::AddPlayTime(float seconds)
{
    if (mMenu != nullptr)
        mMenu->mProfile.fGlobalTime += seconds;
}

bool MenuDirectorServices::IsHardMode()
{
    return mMenu != nullptr && mMenu->mProfile.bDifficulty;
}

void MenuDirectorServices::LogLine(const std::string& text)
{
    SceneLogLine(text);
}

void MenuDirectorServices::PlaySound(const char* name, float minVolume, float maxVolume, bool release,
                                     bool loop)
{
    if (mApp != nullptr)
        mApp->PlaySound(name, minVolume, maxVolume, release, loop);
}

void MenuDirectorServices::ReleaseSounds()
{
    if (mApp != nullptr)
        mApp->ReleaseSounds();
}

std::string MenuDirectorServices::GetString(const std::string& id)
{
    return mApp != nullptr ? mApp->GetString(id) : std::string();
}

void MenuDirectorServices::SetSceneFlags(bool indoor, bool hoScene, bool water)
{
    if (mApp != nullptr && mApp->mBoard != nullptr && mApp->mBoard->mMusicManager != nullptr)
        mApp->mBoard->mMusicManager->SetSceneFlags(indoor, hoScene, water);
}

void MenuDirectorServices::FadeOutMusic()
{
    if (mApp == nullptr)
        return;
    // The two parts are checked separately: the fade starts even without a board, and the track
    // timer is cleared even without a music interface.
    if (mApp->mMusicInterface != nullptr)
        mApp->mMusicInterface->FadeOutAll(true, kMusicFadeSpeed);
    if (mApp->mBoard != nullptr && mApp->mBoard->mMusicManager != nullptr)
        mApp->mBoard->mMusicManager->mNextTrackTimer = 0;
}

SceneObject* MenuDirectorServices::FindCursorObject(const char* name)
{
    if (mApp == nullptr || mApp->mBoard == nullptr || mApp->mBoard->mCursors == nullptr)
        return nullptr;
    return mApp->mBoard->mCursors->FindObject(name);
}

void MenuDirectorServices::SetBackToMenu()
{
    if (mMenu != nullptr)
        mMenu->mBackToMenu = true;
}

void MenuDirectorServices::Shutdown()
{
    if (mApp != nullptr)
        mApp->Shutdown();
}

void MenuDirectorServices::ShowFatalError(const std::string& text)
{
    if (mApp == nullptr)
        return;
    mApp->EndWithFatalError(text);
}

void MenuDirectorServices::EndPlayWithFatalError(const std::string& text)
{
    if (mApp != nullptr)
        mApp->EndPlayWithFatalError(text);
}

int MenuDirectorServices::RunOptionsDialog(int mode)
{
    // The qualified name selects the free function. Unqualified, the call would find this method
    // again and recurse without end; RunDifficultyDialog needs the same care.
    return Tesk::RunOptionsDialog(mode);
}

void MenuDirectorServices::RunDifficultyDialog()
{
    Tesk::RunDifficultyDialog();
}

void MenuDirectorServices::OpenGuide()
{
    if (mMenu == nullptr)
        return;
    // The window is prepared through a local pointer and handed to the menu last. The move
    // destroys a help window the menu still held, and from then on IsExtrasWindowOpen returns
    // true.
    auto window = std::make_unique<HelpWindow>(mApp, mMenu);
    window->ShowTab(kGuideTab);
    window->mFromMenu = false;
    window->SetGuidePage(mMenu->mProfile.SGPage);
    mMenu->mHelpWindow = std::move(window);
}

// Valid indexes run from 0 to kAchievementCount - 1. Others read as not achieved here and are
// ignored by SetAchievement, which keeps both inside the profile's array.
bool MenuDirectorServices::HasAchievement(int index)
{
    return mMenu != nullptr && index >= 0 && index < DirectorServices::kAchievementCount &&
           mMenu->mProfile.mAchievements[index];
}

void MenuDirectorServices::SetAchievement(int index)
{
    if (mMenu != nullptr && index >= 0 && index < DirectorServices::kAchievementCount)
        mMenu->mProfile.mAchievements[index] = true;
}

void MenuDirectorServices::DrawAchievementNotice(Graphics* g, int index, int x, int y, bool blink)
{
    if (mMenu == nullptr)
        return;
    // Created at the first notice and reused by later draws. After CloseNoticeWindow the next draw
    // makes a new one.
    if (mNoticeWindow == nullptr)
        mNoticeWindow = std::make_unique<HelpWindow>(mApp, mMenu);
    mNoticeWindow->DrawAchievement(g, index, x, y, blink, true);
}

void MenuDirectorServices::CloseNoticeWindow()
{
    mNoticeWindow.reset();
}

// Counts first and compares afterwards: with a total of 10, the call that takes MO from 9 to 10
// returns true, and so do later calls with the same total.
bool MenuDirectorServices::CountMorphingObject()
{
    if (mMenu == nullptr)
        return false;
    ++mMenu->mProfile.MO;
    return mMenu->mProfile.MO >= mMenu->mProfile.mMOTotal;
}

void MenuDirectorServices::GetPointerPosition(int& x, int& y)
{
    // Set first so that the caller gets 0, 0 rather than unset values when there is no
    // application.
    x = 0;
    y = 0;
    if (mApp != nullptr)
        mApp->PointerPosition(x, y);
}

bool MenuDirectorServices::IsBoardFading()
{
    return mApp != nullptr && mApp->IsFading();
}

void MenuDirectorServices::SaveProfile()
{
    if (mMenu != nullptr)
        mMenu->SaveProfile(mMenu->mPlayerName);
}

bool MenuDirectorServices::AskYesNo(const std::string& text, const std::string& title)
{
    return ShowMessageBox(text, title, true, false, true, false) != 0;
}

void MenuDirectorServices::SetCursorByName(const char* name)
{
    if (mApp != nullptr)
        mApp->SetCursorByName(name);
}

void MenuDirectorServices::SetCursorPicture(SceneObject* picture)
{
    if (mApp != nullptr && mApp->mBoard != nullptr)
        mApp->mBoard->SetCursor(picture);
}

bool MenuDirectorServices::PlacePointer(int x, int y)
{
    return mApp != nullptr && mApp->PlacePointer(x, y);
}

void MenuDirectorServices::DrawBoardFade(Graphics* g)
{
    if (mApp != nullptr && mApp->mBoard != nullptr && mApp->mBoard->mFade != nullptr)
        mApp->mBoard->mFade->Draw(g);
}

bool MenuDirectorServices::IsExtrasWindowOpen()
{
    return mMenu != nullptr && mMenu->mHelpWindow != nullptr;
}

// A result of -1 means the window has not been answered yet, so it stays open and this can be
// called repeatedly.
void MenuDirectorServices::CloseAnsweredExtrasWindow()
{
    if (mMenu == nullptr || mMenu->mHelpWindow == nullptr || mMenu->mHelpWindow->mResult == -1)
        return;
    // The page must be read before the reset below destroys the window. A window without guide
    // pages leaves the stored page as it was, and OpenGuide starts from that page next time.
    if (mMenu->mHelpWindow->mGuidePageCount != 0)
        mMenu->mProfile.SGPage = mMenu->mHelpWindow->mGuidePage;
    mMenu->mHelpWindow.reset();
}

} // namespace Tesk
