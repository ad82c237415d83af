/*
 * Drives the difficulty dialog through clicks on its named objects and checks the choice stored in
 * the menu's current profile. The fixture starts a game with one profile and builds a dialog
 * directly. Tests that need an open dialog put it into the global pointer themselves and clear
 * that pointer before the fixture deletes the dialog.
 */
#include "Difficulty.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "ModalHook.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class DifficultyTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    DifficultyTest()
    {
        // The profile and the note of the last player are written before the start, so the menu
        // comes up with this player as the current one.
        WriteProfile("0.profile", "Ann");
        WriteLastProfile("Ann");
        Start();
        mDialog = std::make_unique<Tesk::Difficulty>(&App());
    }

    void Press(const char* object) { Click(*mDialog, ScreenX(*mDialog, object), ScreenY(*mDialog, object)); }
    bool Shown(const char* object) { return mDialog->FindObject(object)->mHidden == 0; }

    std::unique_ptr<Tesk::Difficulty> mDialog;
};

TEST_F(DifficultyTest, TheBoxesSetTheCurrentProfilesChoiceAtOnce)
{
    EXPECT_TRUE(Shown("CHECK_1"));
    EXPECT_FALSE(Shown("CHECK_2"));
    Press("BOX_2");
    EXPECT_TRUE(Menu().mProfile.bDifficulty);
    EXPECT_FALSE(Shown("CHECK_1"));
    EXPECT_TRUE(Shown("CHECK_2"));
    // The chosen one again: the sound, nothing else.
    Press("CHECK_2");
    EXPECT_TRUE(Menu().mProfile.bDifficulty);
    EXPECT_EQ(PlayedSounds(), (std::vector<std::string>{"BUTTON", "BUTTON"}));
    Press("BOX_1");
    EXPECT_FALSE(Menu().mProfile.bDifficulty);
    // A new dialog starts from the profile's choice.
    Press("BOX_2");
    Tesk::Difficulty again(&App());
    EXPECT_EQ(again.FindObject("CHECK_2")->mHidden, 0);
    // The captions are black.
    for (const auto& object : again.mObjects)
    {
        if (again.GetName(object->mNameId)[0] == '!')
        {
            EXPECT_EQ(object->mRed + object->mGreen + object->mBlue, 0);
        }
    }
}

// Opened from the game the dialog must never end it: when its picture fails after the start's
// look at its files, it does not open and the difficulty stays as it was.
TEST_F(DifficultyTest, WithoutItsPictureTheDialogDoesNotOpenAndTheDifficultyStays)
{
    std::filesystem::remove(mTree.mDir.File("Data/Difficulty/Difficulty.png"));
    Menu().mProfile.bDifficulty = true;
    // Without the hook the dialog is really run instead of being answered by the fixture, so the
    // failing picture is met.
    Tesk::SetModalHook(nullptr);
    EXPECT_EQ(Tesk::RunDifficultyDialog(), -1);
    EXPECT_EQ(Tesk::gDifficulty, nullptr);
    EXPECT_TRUE(Menu().mProfile.bDifficulty);
}

TEST_F(DifficultyTest, OkClosesOnlyWhenReleasedOnItAndAfterTheFade)
{
    mDialog->Update(50);
    EXPECT_EQ(mDialog->mFade, 0);
    const int x = ScreenX(*mDialog, "OK_Unpressed copy");
    const int y = ScreenY(*mDialog, "OK_Unpressed copy");
    mDialog->MouseMove(x, y);
    mDialog->MouseDown(x, y, 1);
    EXPECT_TRUE(Shown("OK_Pressed copy"));
    // The press began on OK, but the release happens elsewhere: the button springs back and no
    // result is pending.
    mDialog->MouseMove(5, 5);
    mDialog->MouseUp(5, 5, 1);
    EXPECT_EQ(mDialog->mPendingResult, -1);
    EXPECT_TRUE(Shown("OK_Unpressed copy"));
    Press("OK_Unpressed copy");
    EXPECT_EQ(mDialog->mPendingResult, 1);
    // The click only sets a pending result. The dialog fades out first, and the result appears one
    // step after these 50.
    mDialog->Update(50);
    EXPECT_EQ(mDialog->mResult, -1);
    mDialog->Update(1);
    EXPECT_EQ(mDialog->mResult, 1);
}

TEST_F(DifficultyTest, OnlyOneRunsAtATime)
{
    // The pointer alone marks a dialog as open. A second run is then refused before the hook is
    // asked, which is why the list of questions stays empty.
    Tesk::gDifficulty = mDialog.get();
    EXPECT_TRUE(Tesk::IsDifficultyDialogOpen());
    EXPECT_EQ(Tesk::RunDifficultyDialog(), -1);
    EXPECT_TRUE(mAsked.empty());
    Tesk::gDifficulty = nullptr;
    EXPECT_EQ(Tesk::RunDifficultyDialog(), 1);
    EXPECT_EQ(mAsked, std::vector<std::string>{"Difficulty:"});
}

TEST_F(DifficultyTest, TheMenuForwardsToTheOpenDialog)
{
    Tesk::gDifficulty = mDialog.get();
    const int x = ScreenX(*mDialog, "BOX_2");
    const int y = ScreenY(*mDialog, "BOX_2");
    Menu().MouseDown(x, y, 1);
    Menu().MouseUp(x, y, 1);
    // The menu also passes its frames on: after 20 of them the dialog's fade has come down to 300.
    RunMenu(20);
    Tesk::gDifficulty = nullptr;
    EXPECT_TRUE(Menu().mProfile.bDifficulty);
    EXPECT_FLOAT_EQ(mDialog->mFade, 300);
}

} // namespace
