#include "MenuDirectorServices.h"

#include "Board.h"
#include "Difficulty.h"
#include "GameApp.h"
#include "KivFile.h"
#include "MainMenu.h"
#include "MenuWindow.h"
#include "MusicInterface.h"
#include "MusicManager.h"
#include "SceneLog.h"

namespace Tesk
{

namespace
{

// Speed of the music fade the game's FADE step starts, per update.
constexpr double kMusicFadeSpeed = 0.004;

} // namespace

MenuDirectorServices::MenuDirectorServices(GameApp* app, MainMenu* menu) : mApp(app), mMenu(menu) {}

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

} // namespace Tesk
