/*
 * Runs script steps through a real Player and checks what they do to the book, the game screen and
 * the sounds. Commands are parsed and run in the normal or the instant mode, and the tests then
 * read the page list, the flight and timer fields and the sound log. Pages are kept in pairs, left
 * then right, with an empty string holding the place of a page not yet written.
 */
#include "Diary.h"
#include "DiaryFixture.h"
#include "Image.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tesk;
using DiaryTest::DiaryApp;
using DiaryTest::DiaryFolder;
using DiaryTest::SoundLog;

namespace
{

using Pages = std::vector<std::string>;

// A game of one screen with the diary, a tip banner and recorded sounds.
struct DiaryGame
{
    // The scene and the screen list must be in the folder before StartGame, and the diary pointer
    // can only be fetched after it, from the screen the player then has.
    DiaryGame()
    {
        EXPECT_EQ(folder.mCompileError, "");
        folder.AddScene("room", {"DOOR"});
        folder.AddScreenList({"room"});
        player.StartGame();
        diary = Screen().mDiary;
    }

    ScreenSelect& Screen() { return *player.mScreenSelect; }
    // The step list lives only for this call. With instant true the steps take effect without the
    // story page's sound, lock and page turn.
    bool Run(const std::string& steps, bool instant)
    {
        std::vector<ScriptStep> list;
        Player::ParseCommand(steps.c_str(), list);
        return player.RunActions(&list, nullptr, instant);
    }

    // Members are destroyed in reverse order, so the player goes before the services and
    // application it was given, and the folder goes last.
    DiaryFolder folder;
    DiaryApp app;
    DiaryTest::AppServices services{&app};
    Player player{nullptr, nullptr, &services};
    // The game screen's own book.
    Diary* diary = nullptr;
    SoundLog sounds;
};

} // namespace

TEST(DiarySteps, StoryPagesPairUpAndTurnToTheLastSpread)
{
    DiaryGame game;
    game.Run("STORY=s1 STORY=s2 STORY=s3", false);
    // The second story page fills the blank beside the first. The third needs a new spread, so the
    // book has four pages and turns to index 2.
    EXPECT_EQ(game.diary->mPages, (Pages{"[img=s1][text=s1]", "[img=s2][text=s2]", "[img=s3][text=s3]", ""}));
    EXPECT_EQ(game.diary->mPage, 2);
    EXPECT_EQ(game.Screen().mStoryTimer, 4);
    EXPECT_TRUE(game.Screen().mDiaryLocked);
    EXPECT_TRUE(game.Screen().mDiaryEnabled);
    // The opening sound only comes while the diary is not yet locked.
    EXPECT_EQ(game.sounds.mPlayed, (std::vector<std::string>{"DIARY_OPEN"}));
}

TEST(DiarySteps, TheStoryTimerIsSetByPagesAndFlightsAndRunsDown)
{
    DiaryGame game;
    ScreenSelect& screen = game.Screen();
    game.Run("STORY=s", true);
    // Update counts in hundredths of a second: 150 takes 1.5 off the 4 seconds. The next 300 is
    // more than the 2.5 left, and the timer stops at 0.
    screen.Update(150);
    EXPECT_FLOAT_EQ(screen.mStoryTimer, 2.5f);
    screen.Update(300);
    EXPECT_EQ(screen.mStoryTimer, 0);
    game.Run("SET=PERSON1", true);
    EXPECT_EQ(screen.mStoryTimer, 4);
    // Brings the timer down from 4 first, so the 4 seen after the clue shows that it was set
    // again.
    screen.Update(100);
    game.Run("CLUE=knife", true);
    EXPECT_EQ(screen.mStoryTimer, 4);
}

TEST(DiarySteps, InstantStoryShowsTheFirstSpreadWithoutSoundOrLock)
{
    DiaryGame game;
    // Cleared beforehand so the check below can tell that an instant story page does not enable
    // the diary.
    game.Screen().mDiaryEnabled = 0;
    game.Run("STORY=s1 STORY=s2 STORY=s3", true);
    EXPECT_EQ(game.diary->mPage, 0);
    EXPECT_EQ(game.diary->mPreviousPage, 0);
    EXPECT_EQ(game.diary->mFade, 0);
    EXPECT_FALSE(game.Screen().mDiaryLocked);
    EXPECT_FALSE(game.Screen().mDiaryEnabled);
    EXPECT_TRUE(game.sounds.mPlayed.empty());
}

TEST(DiarySteps, SuspectOpensASpreadAndAClueFollowsWithABlank)
{
    DiaryGame game;
    game.app.Text("knife", "A knife");
    game.app.Text("knife_desc", "Found in the well");
    game.folder.AddPicture("knife", 30, 20, 0xFF804020);
    game.Run("STORY=s SET=PERSON1", true);
    // The suspect's two pages must face each other, so they start a new spread and the blank
    // beside the story page stays empty.
    EXPECT_EQ(game.diary->mPages, (Pages{"[img=s][text=s]", "", "#SUSPECT_LEFT_1", "#SUSPECT_RIGHT_1"}));
    EXPECT_EQ(game.Screen().mSuspectFlip, 3);

    game.Run("CLUE=knife", true);
    EXPECT_EQ(game.diary->mPages.size(), 6u);
    EXPECT_EQ(game.diary->mPages[4], "#CLUE_knife");
    EXPECT_EQ(game.diary->mPages[5], "");
    EXPECT_EQ(game.diary->mPage, 4);
    ScreenSelect& screen = game.Screen();
    EXPECT_EQ(screen.mClueName, "knife");
    EXPECT_EQ(screen.mClueFlight, 2);
    EXPECT_FALSE(screen.mClueClickPending);
    ASSERT_NE(screen.mCluePicture, nullptr);
    EXPECT_EQ(screen.mCluePicture->GetWidth(), 30);
    ASSERT_EQ(screen.mTipShown, 1);
    // The tip joins the clue's name and its description with a full stop and a space.
    EXPECT_EQ(screen.mTipText, "A knife. Found in the well");
    // The clue is heard even in an instant run, while the instant story page and suspect before it
    // left nothing in the log.
    EXPECT_EQ(game.sounds.mPlayed, (std::vector<std::string>{"CLUE"}));

    // A second clue replaces the picture (a missing one leaves none).
    game.Run("CLUE=rope", true);
    // The rope has no picture file, so the knife's must not stay on show. Its page takes the blank
    // at index 5 instead of opening another spread.
    EXPECT_EQ(screen.mCluePicture, nullptr);
    EXPECT_EQ(game.diary->mPages[5], "#CLUE_rope");
}

TEST(DiarySteps, ClueConditionsAndRemoval)
{
    DiaryGame game;
    game.Run("CLUE=Knife", true);
    // Clue names match whatever their case. Each condition guards a SET, so the flag shows whether
    // the step after it ran.
    game.Run("IFCLUE=kNIFE SET=HAS", true);
    game.Run("IFNOTCLUE=knife SET=LACKS", true);
    game.Run("IFCLUE=rope SET=HAS_ROPE", true);
    game.Run("IFNOTCLUE=rope SET=LACKS_ROPE", true);
    EXPECT_TRUE(game.player.SF.IsSet("HAS"));
    EXPECT_FALSE(game.player.SF.IsSet("LACKS"));
    EXPECT_FALSE(game.player.SF.IsSet("HAS_ROPE"));
    EXPECT_TRUE(game.player.SF.IsSet("LACKS_ROPE"));

    game.Run("CLUEREMOVE=KNIFE", true);
    // Only the clue's own page goes; the blank that faced it stays and the book is back at index
    // 0.
    EXPECT_EQ(game.diary->mPages, (Pages{""}));
    EXPECT_EQ(game.diary->mPage, 0);
    game.Run("IFNOTCLUE=knife SET=GONE", true);
    EXPECT_TRUE(game.player.SF.IsSet("GONE"));
}

TEST(DiarySteps, WithoutADiaryTheStepsLeaveTheBookAlone)
{
    DiaryGame game;
    // The screen's pointer is cleared so the deleted book is not reached through it again. The
    // diary field of the game still holds the old address and must not be used from here on.
    delete game.Screen().mDiary;
    game.Screen().mDiary = nullptr;
    game.Run("STORY=s CLUE=knife CLUEREMOVE=knife", false);
    game.Run("IFCLUE=knife SET=HAS", true);
    game.Run("IFNOTCLUE=knife SET=LACKS", true);
    EXPECT_FALSE(game.player.SF.IsSet("HAS"));
    // With no book no clue counts as found, so IFCLUE fails and IFNOTCLUE passes.
    EXPECT_TRUE(game.player.SF.IsSet("LACKS"));
    // The flight belongs to the screen and not to the book, so the clue still starts its flight at
    // 2.
    EXPECT_EQ(game.Screen().mClueFlight, 2);
}
