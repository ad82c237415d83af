#include "BigMessage.h"
#include "Difficulty.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "HelpWindow.h"
#include "MainMenu.h"
#include "MusicInterface.h"
#include "NewGame.h"
#include "Options.h"
#include "Profile.h"
#include "ProfileFaultsMessage.h"
#include "ProfileFiles.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// The welcome strip: everything below this row, the link corner included.
constexpr int kWelcomeStripTop = 740;

} // namespace

int MainMenu::ButtonHitTest(int x, int y)
{
    if (mImagesPending)
        LoadImages();
    const ScenePixels pixels = ScenePixels::Of(mSheet.get());
    for (int i = 0; i < kButtonCount; ++i)
        if (mButtons[i].mNormal != nullptr && mButtons[i].mNormal->SamplePixel(x, y, pixels, this, false) > 0)
            return i;
    return -1;
}

void MainMenu::OwnMouseMove(int x, int y)
{
    const int sceneX = x - (mApp->mWidth - 1280);
    mMoreHover = y > kWelcomeStripTop && sceneX >= 1 && sceneX <= 149;
    mWelcomeHover = y > kWelcomeStripTop;
    mHoverButton = ButtonHitTest(sceneX, y);
}

void MainMenu::OpenProfileDialog()
{
    std::vector<ProfileFileFault> faults;
    if (ScanProfiles(true, &faults) > 0)
    {
        if (FindProfile(mProfiles, mPlayerName) == -1 && !mProfiles.empty())
            SetPlayerName(mProfiles.front().mName);
        // Files that were only not read are kept whole: they are not called damaged.
        const bool damaged = std::any_of(faults.begin(), faults.end(), [](const ProfileFileFault& fault) {
            return fault.mFate != ProfileFileFault::Unread;
        });
        const std::string title = mApp->GetString(damaged ? "PROFILE_SOME_CORRUPTED" : "PROFILE_SOME_UNREAD");
        BigMessage measure(mApp, "", title, false, false, false, false);
        ShowMessageBox(DescribeProfileFaults(*mApp, faults, measure), title, false, false, false, false);
    }
    mProfileDialog = std::make_unique<Profile>(mApp, this);
}

void MainMenu::OwnPress()
{
    if (mWelcomeHover)
        OpenProfileDialog();
    else
        mPressedButton = mHoverButton;
}

void MainMenu::OwnRelease()
{
    if (mMoreHover)
    {
        OpenMoreLink();
        return;
    }
    if (mPressedButton != -1 && mPressedButton == mHoverButton)
    {
        mApp->PlaySound("BTN", 1.0f, 1.0f, false, false);
        switch (mPressedButton)
        {
        case kPlay:
            Play();
            break;
        case kOptions:
            mOptions = std::make_unique<Options>(mApp, 0);
            break;
        case kProfiles:
            OpenProfileDialog();
            break;
        case kQuit:
            Quit();
            break;
        case kHelp:
            mHelpWindow = std::make_unique<HelpWindow>(mApp, this);
            mHelpWindow->SetGuidePage(0);
            break;
        }
    }
    mPressedButton = -1;
}

void MainMenu::Play()
{
    if (!mProfile.bDifficultySelected)
    {
        mProfile.bDifficultySelected = true;
        const bool asked = RunDifficultyDialog() >= 0;
        // A dialog that could not open records nothing: the question comes again at the next PLAY.
        mProfile.bDifficultySelected = asked;
        // A player whose file has gone is saved as a new profile, which starts from a fresh
        // record: the choice just made is set on it again.
        const bool hard = mProfile.bDifficulty;
        if (asked && SaveProfile(mPlayerName) && !mProfile.bDifficultySelected)
        {
            mProfile.bDifficulty = hard;
            mProfile.bDifficultySelected = true;
            SaveProfile(mPlayerName);
        }
    }
    if (mApp->mMusicInterface != nullptr)
        mApp->mMusicInterface->FadeOutAll(true, 0.004);
    mApp->StartFade(this);
    WriteLastProfile(mApp->mProductName, mPlayerName);
    mPlayer.reset(CreateGameDirector(mApp, this));
    std::string refusal;
    if (LoadGame(mPlayerName, &refusal))
        return;
    if (refusal.empty())
    {
        mPlayer->StartGame();
        return;
    }
    // The game stays out of reach while the player is asked, so that nothing of it runs or is saved.
    std::unique_ptr<GameDirector> waiting = std::move(mPlayer);
    // The box wraps its text itself and draws no line breaks.
    if (ShowMessageBox(refusal + " " + mApp->GetString("LOAD_FAILED_TEXT"),
                       mApp->GetString("LOAD_FAILED_HEADER"), true, false, true, false) != 1)
        return;
    mPlayer = std::move(waiting);
    mPlayer->StartGame();
}

void MainMenu::Quit()
{
    if (ShowMessageBox(mApp->GetString("QUIT_TEXT"), mApp->GetString("QUIT_HEADER"), true, false, true,
                       false) != 1)
        return;
    WriteLastProfile(mApp->mProductName, mPlayerName);
    mApp->Shutdown();
}

} // namespace Tesk
