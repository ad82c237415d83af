// The director's services over a real headless game, its Board and its main menu.
#include "MenuDirectorServices.h"
#include "Board.h"
#include "Difficulty.h"
#include "DirectorPuzzleHost.h"
#include "MenuFixture.h"
#include "MusicManager.h"
#include "Player.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The lazily made services live in this class, so they are destroyed before the MenuFixture base
// takes down the game they point to.
class MenuDirectorServicesTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    MenuDirectorServicesTest()
    {
        // Both files must be on disk before Start, which makes the Board and the main menu that
        // read the profile folder.
        WriteProfile("0.profile", "Ann");
        WriteLastProfile("Ann");
        Start();
    }

    // Made on first use, because Menu() goes through the Board and that exists only after Start.
    // Later calls in the same test get the same object.
    Tesk::MenuDirectorServices& Services()
    {
        if (mServices == nullptr)
            mServices = std::make_unique<Tesk::MenuDirectorServices>(&App(), &Menu());
        return *mServices;
    }

    std::unique_ptr<Tesk::MenuDirectorServices> mServices;
};

// The puzzles' sounds take the game's road: the director's puzzle host, these services and
// GameApp::PlaySound, which alone adds the sound folder.
TEST_F(MenuDirectorServicesTest, APuzzlesSoundLoadsFromTheSoundsFolder)
{
    Tesk::Player player(&App(), &Menu(), &Services());
    Tesk::DirectorPuzzleHost host(player);
    // Cleared after the player and the host are made, so that only the two sounds below are
    // counted.
    mSounds->mLoadCalls.clear();
    mSounds->mPlayed.clear();
    for (const char* sound : {"BUTTON", "BTN"})
        host.PlaySound(sound, 1, 1);
    EXPECT_EQ(mSounds->mLoadCalls, (std::vector<std::string>{"Sounds/BUTTON", "Sounds/BTN"}));
    EXPECT_EQ(mSounds->mPlayed.size(), 2u);
}

TEST_F(MenuDirectorServicesTest, PlayTimeAndDifficultyAreTheCurrentProfiles)
{
    // A start other than zero shows that AddPlayTime adds instead of setting: 12.5 + 2.5 gives 15.
    Menu().mProfile.fGlobalTime = 12.5f;
    Services().AddPlayTime(2.5f);
    EXPECT_FLOAT_EQ(Menu().mProfile.fGlobalTime, 15.0f);
    EXPECT_FLOAT_EQ(Services().GetPlayTime(), 15.0f);
    Menu().mProfile.bDifficulty = false;
    EXPECT_FALSE(Services().IsHardMode());
    Menu().mProfile.bDifficulty = true;
    EXPECT_TRUE(Services().IsHardMode());
}

TEST_F(MenuDirectorServicesTest, TheFadeStepFadesTheMusicAndCallsTheNextTrackAtOnce)
{
    Tesk::MusicManager& music = *App().mBoard->mMusicManager;
    // A timer still running at 25, so that the 0 expected below can only come from the fade step.
    music.mNextTrackTimer = 25;
    mMusic->mCalls.clear();
    Services().FadeOutMusic();
    EXPECT_EQ(mMusic->mCalls, (std::vector<std::string>{"FadeOutAll stop 0.004"}));
    EXPECT_EQ(music.mNextTrackTimer, 0);
}

TEST_F(MenuDirectorServicesTest, SceneFlagsReachTheMusicManager)
{
    // The middle flag differs from its neighbours, so a mix-up of it with either one would show.
    Services().SetSceneFlags(true, false, true);
    const Tesk::MusicManager& music = *App().mBoard->mMusicManager;
    EXPECT_TRUE(music.mIndoor);
    EXPECT_FALSE(music.mHoScene);
    EXPECT_TRUE(music.mWater);
}

TEST_F(MenuDirectorServicesTest, QuitSetsTheMenusBackToMenuFlag)
{
    EXPECT_FALSE(Menu().mBackToMenu);
    Services().SetBackToMenu();
    EXPECT_TRUE(Menu().mBackToMenu);
}

TEST_F(MenuDirectorServicesTest, TheDifficultyDialogCountsAsASettingsDialog)
{
    EXPECT_FALSE(Services().IsSettingsDialogOpen());
    Tesk::Difficulty dialog(&App());
    Tesk::gDifficulty = &dialog;
    EXPECT_TRUE(Services().IsSettingsDialogOpen());
    // The dialog object still lives here, yet the answer turns false: the global pointer decides,
    // not whether a dialog exists. It must also be cleared before the local dialog goes.
    Tesk::gDifficulty = nullptr;
    EXPECT_FALSE(Services().IsSettingsDialogOpen());
}

TEST_F(MenuDirectorServicesTest, SoundsAndTextsComeFromTheApplication)
{
    Services().PlaySound("BUTTON", 1, 1, false, false);
    // PlayedSounds drops the folder, hence the bare name. Nothing was cleared beforehand, so a
    // sound played during Start would fail this too.
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"BUTTON"}));
    EXPECT_EQ(Services().GetString("OK"), "OK");
    EXPECT_EQ(Services().GetApp(), &App());
}

} // namespace
