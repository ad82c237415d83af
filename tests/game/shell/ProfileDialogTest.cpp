/*
 * Tests the dialog that lists the stored profiles, using profile files that the fixture writes to
 * its folder. The menu scans those files, and a new dialog takes its selected row and scroll
 * position from the menu's current player. After the files or the name change, a test therefore
 * drops the dialog, scans again where needed and builds another. Clicks select rows or press
 * buttons, and the menu then acts on the result: it switches player, opens the new game dialog or
 * simply closes.
 */
#include "Font.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "NewGame.h"
#include "PlatformFiles.h"
#include "Profile.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class ProfileDialogTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    // Profiles P0 to P<count - 1>, the given one current.
    void StartWith(int count, int current)
    {
        for (int i = 0; i < count; ++i)
            WriteProfile(std::to_string(i) + ".profile", "P" + std::to_string(i));
        WriteLastProfile("P" + std::to_string(current));
        Start();
        // Created after Start, because it needs the scanned profiles and the current name.
        Menu().mProfileDialog = std::make_unique<Tesk::Profile>(&App(), &Menu());
    }

    Tesk::Profile& Dialog() { return *Menu().mProfileDialog; }

    void Press(const char* button) { Click(Dialog(), ScreenX(Dialog(), button), ScreenY(Dialog(), button)); }

    // The y of a list row on the screen (inside the list box).
    int RowY(int shownRow)
    {
        // The row counts from the first one shown, not from the start of the list. Rows begin at
        // 203, and the 2 moves the point inside the row.
        return Dialog().mOriginY + 203 + shownRow * Tesk::FONT_CORVANEMEDIUM->GetHeight() + 2;
    }

    void Finish()
    {
        // Stops as soon as the menu drops the dialog; the limit of 80 ends the loop if it never
        // does.
        for (int i = 0; i < 80 && Menu().mProfileDialog != nullptr; ++i)
            RunMenu(1);
        EXPECT_EQ(Menu().mProfileDialog, nullptr);
    }
};

// The top row is the selected row minus 3, but not below 0: row 5 gives 2, while row 1 would give
// -2 and gives 0.
TEST_F(ProfileDialogTest, OpensOnTheCurrentRowShownFourth)
{
    StartWith(6, 5);
    EXPECT_EQ(Dialog().mSelected, 5);
    EXPECT_EQ(Dialog().mTopRow, 2);
    Menu().mProfileDialog.reset();
    Menu().SetPlayerName("P1");
    Menu().mProfileDialog = std::make_unique<Tesk::Profile>(&App(), &Menu());
    EXPECT_EQ(Dialog().mSelected, 1);
    EXPECT_EQ(Dialog().mTopRow, 0);
}

// Four rows are shown, so three profiles cannot scroll and six stop at top row 6 - 4 = 2, even
// after four presses.
TEST_F(ProfileDialogTest, ScrollingStopsWhereTheListEnds)
{
    StartWith(3, 0);
    Press("Arrow_DOWN__Unpressed");
    EXPECT_EQ(Dialog().mTopRow, 0);
    Menu().mProfileDialog.reset();
    for (int i = 3; i < 6; ++i)
        WriteProfile(std::to_string(i) + ".profile", "P" + std::to_string(i));
    Menu().ScanProfiles(false);
    Menu().mProfileDialog = std::make_unique<Tesk::Profile>(&App(), &Menu());
    for (int i = 0; i < 4; ++i)
        Press("Arrow_DOWN__Unpressed");
    EXPECT_EQ(Dialog().mTopRow, 2);
    Press("Arrow_UP__Unpressed");
    EXPECT_EQ(Dialog().mTopRow, 1);
    // One press, then four, then one: a press that cannot scroll still makes its sound.
    EXPECT_EQ(PlayedSounds().size(), 6u);
}

TEST_F(ProfileDialogTest, RowsAreHitWhereTheyAreDrawnAndBelowTheLastNothingChanges)
{
    StartWith(3, 0);
    // The 1280-wide screen: the list box starts at 128 + 351.
    EXPECT_EQ(Dialog().mOriginX, 128);
    Click(Dialog(), 128 + 351, RowY(1));
    EXPECT_EQ(Dialog().mSelected, 1);
    // Two pixels left of the list's edge, so the press misses; the edge itself, used above, counts
    // as inside.
    Click(Dialog(), 128 + 349, RowY(2));
    EXPECT_EQ(Dialog().mSelected, 1);
    // With three profiles the rows are 0 to 2, so this point is in the box but below the last
    // name.
    Click(Dialog(), 128 + 400, RowY(3));
    EXPECT_EQ(Dialog().mSelected, 1);
    Click(Dialog(), 128 + 400, RowY(2));
    EXPECT_EQ(Dialog().mSelected, 2);
}

TEST_F(ProfileDialogTest, AcceptMakesTheRowCurrent)
{
    StartWith(3, 0);
    Click(Dialog(), 128 + 400, RowY(2));
    Press("ACCEPT_Unpressed");
    EXPECT_EQ(Dialog().mPendingResult, 3);
    Finish();
    EXPECT_EQ(Menu().mPlayerName, "P2");
    EXPECT_EQ(Menu().mProfile.mName, "P2");
}

// With row 4 of five selected the top row is 1. After the deletion index 4 no longer exists, so
// the selection moves to 3 and the top row to 0. The profile's file goes as well.
TEST_F(ProfileDialogTest, DeletingTheLastRowSelectsTheNewLastRow)
{
    StartWith(5, 4);
    EXPECT_EQ(Dialog().mTopRow, 1);
    Press("DELETE_Unpressed");
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Delete?"});
    EXPECT_EQ(Menu().mProfiles.size(), 4u);
    EXPECT_EQ(Dialog().mSelected, 3);
    EXPECT_EQ(Dialog().mTopRow, 0);
    Platform::FileInfo info;
    EXPECT_FALSE(Platform::GetFileInfo(Folder() + "/4.profile", &info));
    // The second button keeps it.
    mAnswers["MessageBox"] = 0;
    Press("DELETE_Unpressed");
    EXPECT_EQ(Menu().mProfiles.size(), 4u);
}

// A current name that matches no profile gives -1, which must be caught before it is used as an
// index; the question is not even asked.
TEST_F(ProfileDialogTest, DeleteWithNoRowSelectedDoesNothing)
{
    StartWith(2, 0);
    Menu().mProfileDialog.reset();
    Menu().SetPlayerName("Nobody");
    Menu().mProfileDialog = std::make_unique<Tesk::Profile>(&App(), &Menu());
    EXPECT_EQ(Dialog().mSelected, -1);
    Press("DELETE_Unpressed");
    EXPECT_TRUE(mAsked.empty());
    EXPECT_EQ(Menu().mProfiles.size(), 2u);
}

// With no profile left there is no player to go back to, so the menu clears the name and asks for
// a new one, even after a cancel.
TEST_F(ProfileDialogTest, DeletingTheOnlyProfileThenCancelOpensTheNewGameDialog)
{
    StartWith(1, 0);
    Press("DELETE_Unpressed");
    EXPECT_TRUE(Menu().mProfiles.empty());
    EXPECT_EQ(Dialog().mSelected, -1);
    Press("CANCEL_Unpressed");
    Finish();
    EXPECT_NE(Menu().mNewGame, nullptr);
    EXPECT_EQ(Menu().mPlayerName, "");
}

// Key 27 is Escape. It sets mResult directly, skipping the closing fade, and the current player
// stays.
TEST_F(ProfileDialogTest, EscapeClosesAtOnceWithFour)
{
    StartWith(2, 1);
    Menu().KeyDown(27);
    EXPECT_EQ(Dialog().mResult, 4);
    RunMenu(1);
    EXPECT_EQ(Menu().mProfileDialog, nullptr);
    EXPECT_EQ(Menu().mPlayerName, "P1");
}

// Ten profiles are the limit. Once one file is deleted and the folder scanned again, the same
// button works with nine.
TEST_F(ProfileDialogTest, NewWithTenProfilesIsRefused)
{
    StartWith(10, 0);
    Press("NEW_Unpressed");
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Too many"});
    EXPECT_EQ(Dialog().mPendingResult, -1);
    Menu().mProfileDialog.reset();
    Platform::DeleteFile(Folder() + "/9.profile");
    Menu().ScanProfiles(false);
    Menu().mProfileDialog = std::make_unique<Tesk::Profile>(&App(), &Menu());
    Press("NEW_Unpressed");
    Finish();
    EXPECT_NE(Menu().mNewGame, nullptr);
}

TEST_F(ProfileDialogTest, TheSelectedRowIsDrawnInItsOwnColour)
{
    StartWith(3, 1);
    // Ends the opening fade first, so that the colours are drawn at full strength.
    Dialog().Update(50);
    Tesk::MemoryImage screen;
    screen.Create(1280, 800);
    Tesk::Graphics g(&screen);
    Dialog().Draw(&g);
    // The selected row in its blue tint, between the other rows in near white.
    int tinted = 0;
    int tintedY = 0;
    // Both start at the far end, so the first white pixel replaces them. If no white were found,
    // the check against whiteTop would fail.
    int whiteTop = 800;
    int whiteBottom = 0;
    for (int y = Dialog().mOriginY + 190; y < Dialog().mOriginY + 424; ++y)
        for (int x = 128 + 351; x < 128 + 636; ++x)
        {
            const std::uint32_t p = screen.GetBits()[y * 1280 + x];
            const int r = (p >> 16) & 0xFF;
            const int b = p & 0xFF;
            if (b > 200 && r > 120 && r < 200)
            {
                ++tinted;
                tintedY += y;
            }
            else if (r > 230 && b > 230)
            {
                whiteTop = std::min(whiteTop, y);
                whiteBottom = std::max(whiteBottom, y);
            }
        }
    // Must come before the divisions below, as it also rules out dividing by zero. The average
    // height of the tinted pixels then has to lie well between the white rows.
    ASSERT_GT(tinted, 10);
    EXPECT_GT(tintedY / tinted, whiteTop + 10);
    EXPECT_LT(tintedY / tinted, whiteBottom - 10);
}

// On the 1280-wide screen the origin is 640 - 512 = 128. Ten profiles fill the list, so that a
// press near its lower edge still meets a row.
TEST_F(ProfileDialogTest, TheLayoutStandsAtTheTopItsPanelInTheMiddleOfTheScreen)
{
    StartWith(10, 0);
    EXPECT_EQ(Dialog().mOriginX, App().mWidth / 2 - 512);
    EXPECT_EQ(Dialog().mOriginY, 0);
    // The demo's layout centres the panel on the 800-high screen, around the list's fixed rows.
    EXPECT_EQ(ScreenY(Dialog(), "PROFILE_BG"), App().mHeight / 2);
    // The list takes presses from below 188 to above 419.
    const int h = Tesk::FONT_CORVANEMEDIUM->GetHeight();
    const int x = Dialog().mOriginX + 400;
    for (int y : {418, 189})
    {
        Click(Dialog(), x, y);
        // Height 189 lies above the first row, but -14 / h is cut towards zero for a row taller
        // than 14, so it selects row 0.
        EXPECT_EQ(Dialog().mSelected, (y - 203) / h) << y;
    }
    // A known selection, so that a press just outside the limits shows by leaving it at 3.
    Dialog().mSelected = 3;
    for (int y : {419, 188})
    {
        Click(Dialog(), x, y);
        EXPECT_EQ(Dialog().mSelected, 3) << y;
    }
}

} // namespace
