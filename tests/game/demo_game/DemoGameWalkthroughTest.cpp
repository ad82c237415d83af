// The intended walkthrough of the demo game (data/director/README.md), played through the
// scripts' own handlers as clicks and item uses run them: desk, letter and key, the garden door,
// the library's story, the study's lens, the footprints and the suspect, the gate, the ending,
// the credits and back to the menu with no game to save.
#include "DemoGame.h"

#include "Diary.h"
#include "Intro.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

bool Held(DemoGame& game, const char* item)
{
    ScriptRecord* record = game.player->FindRecord(item, nullptr);
    return record != nullptr && record->mUsed >= 0 && record->mUsed < record->mMaxUses;
}

bool Flag(DemoGame& game, const char* flag)
{
    return game.player->SF.IsSet(flag);
}

const char* Active(DemoGame& game)
{
    return game.Screens().mScreens.at(static_cast<std::size_t>(game.Screens().mActiveScreen)).mName.c_str();
}

bool Visible(DemoGame& game, const char* screen, const char* object)
{
    SceneObject* found = game.Screen(screen).mScene->FindObject(object);
    return found != nullptr && !found->mHidden;
}

// The player skips the cut-scene (what a click does once it may be skipped); the game's
// updates then end it and run its FINISH_ handler.
void Skip(DemoGame& game)
{
    game.player->mIntro->Stop();
    for (int frame = 0; frame < 1000 && game.player->mIntro != nullptr; ++frame)
        game.player->Update(1.0f);
    EXPECT_EQ(game.player->mIntro, nullptr);
}

bool HasPage(DemoGame& game, const std::string& page)
{
    const std::vector<std::string>& pages = game.Screens().mDiary->mPages;
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

void GoTo(DemoGame& game, const char* screen)
{
    ScreenSelect& screens = game.Screens();
    const int index = screens.FindScreen(screen);
    screens.GoToScreen(index);
    if (screens.mActiveScreen != index)
        screens.GoToScreen(index);
}

TEST(DemoGameWalkthrough, FromTheHallToTheCredits)
{
    DemoGame game;
    EXPECT_STREQ(Active(game), "HALL");
    EXPECT_TRUE(Flag(game, "TASK1"));
    EXPECT_FALSE(Visible(game, "HALL", "GARDEN_DOOR_OPEN"));

    // The opening cut-scene plays first; skipped, it ends and the diary gets its first story page.
    ASSERT_NE(game.player->mIntro, nullptr);
    EXPECT_EQ(game.player->mIntro->KivFile::mName, "intro");
    Skip(game);
    EXPECT_TRUE(HasPage(game, "[img=STORY_1][text=STORY_1]"));

    // The tutorial locks the hall on the desk; clicking the desk unlocks it and opens the close-up.
    ASSERT_TRUE(game.Run("HALL", "INIT", "SHOW_TUTORIAL"));
    EXPECT_TRUE(Flag(game, "TUTORIAL"));
    EXPECT_TRUE(game.Screen("HALL").mScene->mLocked);
    ASSERT_TRUE(game.Run("HALL", "DESK", "CLICK"));
    EXPECT_FALSE(game.Screen("HALL").mScene->mLocked);
    EXPECT_STREQ(Active(game), "DESK");

    // The letter is a clue; the key comes through the found box into the inventory.
    ASSERT_TRUE(game.Run("DESK", "LETTER", "CLICK"));
    EXPECT_GE(game.Screens().mDiary->FindClue("LETTER"), 0);
    ASSERT_TRUE(game.Run("DESK", "KEY", "CLICK"));
    ASSERT_EQ(game.player->mSpawnLater, std::vector<std::string>{"KEY"});
    game.TakeQueuedItems();
    EXPECT_TRUE(Held(game, "KEY"));

    // The key opens the garden door and ends the tutorial.
    GoTo(game, "HALL");
    EXPECT_STREQ(Active(game), "HALL");
    ASSERT_TRUE(game.Apply("HALL", "KEY", "GARDEN_DOOR"));
    EXPECT_FALSE(Held(game, "KEY"));
    EXPECT_TRUE(Flag(game, "GARDEN_OPEN"));
    EXPECT_FALSE(Flag(game, "TUTORIAL"));
    // The hall, the first scene, is finished: "First steps".
    EXPECT_EQ(game.services->mAchievements, std::vector<int>{3});
    ASSERT_TRUE(game.Run("HALL", "GARDEN_DOOR_OPEN", "CLICK"));
    EXPECT_STREQ(Active(game), "GARDEN");
    EXPECT_TRUE(game.Screens().mRain);
    // Without the lens the footprints tell nothing and the gate stays shut.
    ASSERT_TRUE(game.Run("GARDEN", "GATE", "CLICK"));
    EXPECT_EQ(game.player->mIntro, nullptr);

    // The library's book adds a story page; the study is a hidden-object scene about the lens.
    ASSERT_TRUE(game.Run("GARDEN", "TO_HALL", "CLICK"));
    ASSERT_TRUE(game.Run("HALL", "LIBRARY_DOOR", "CLICK"));
    EXPECT_STREQ(Active(game), "LIBRARY");
    ASSERT_TRUE(game.Run("LIBRARY", "RED_BOOK", "CLICK"));
    EXPECT_TRUE(HasPage(game, "[img=STORY_2][text=STORY_2]"));
    ASSERT_TRUE(game.Run("LIBRARY", "STUDY_DOOR", "CLICK"));
    EXPECT_STREQ(Active(game), "STUDY");
    ASSERT_TRUE(game.Run("STUDY", "INIT", "ALLFOUND"));
    // The study cleared without a hint: "Sharp eyes".
    EXPECT_EQ(game.services->mAchievements, (std::vector<int>{3, 0}));
    EXPECT_TRUE(game.player->GiveItem("LENS"));
    EXPECT_TRUE(Held(game, "LENS"));
    ASSERT_TRUE(game.Run("STUDY", "NAV_BACK", "CLICK"));
    EXPECT_STREQ(Active(game), "LIBRARY");

    // The lens on the footprints: a clue and the suspect; then the gate plays the ending.
    GoTo(game, "GARDEN");
    ASSERT_TRUE(game.Apply("GARDEN", "LENS", "FOOTPRINTS"));
    EXPECT_GE(game.Screens().mDiary->FindClue("FOOTPRINT"), 0);
    EXPECT_TRUE(Flag(game, "PERSON1"));
    EXPECT_EQ(game.Screens().mSuspectName, "PERSON1");
    ASSERT_TRUE(game.Run("GARDEN", "GATE", "CLICK"));
    ASSERT_NE(game.player->mIntro, nullptr);
    EXPECT_EQ(game.player->mIntro->KivFile::mName, "ending");

    // The ending's close shows the credits; their button leaves for the menu without a game.
    Skip(game);
    EXPECT_STREQ(Active(game), "CREDITS");
    game.Run("CREDITS", "THE_END", "CLICK");
    EXPECT_TRUE(game.services->mBackToMenu);
    EXPECT_FALSE(game.player->mSavingAllowed);
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

// "Sharp eyes" counts the hints of the whole game, as its words say: one hint in the hall before
// the study, and the study cleared without one is no longer enough.
TEST(DemoGameWalkthrough, AHintInTheHallLosesSharpEyesInTheStudy)
{
    DemoGame game;
    game.PassTheIntro();
    ASSERT_STREQ(Active(game), "HALL");
    game.player->fHint = 1;
    game.Screens().mOverHintButton = 1;
    game.Screens().mHintPressed = 1;
    game.Screens().UseHint();
    ASSERT_EQ(game.player->mUsedHints, 1) << "the hall gave no hint";
    const std::string rule = game.app->GetString("ACH_0_DESC");
    EXPECT_NE(rule.find("never hint"), std::string::npos) << rule;

    ASSERT_TRUE(game.Run("HALL", "LIBRARY_DOOR", "CLICK"));
    ASSERT_TRUE(game.Run("LIBRARY", "STUDY_DOOR", "CLICK"));
    ASSERT_STREQ(Active(game), "STUDY");
    ASSERT_TRUE(game.Run("STUDY", "INIT", "ALLFOUND"));
    EXPECT_TRUE(Flag(game, "STUDY_DONE"));
    EXPECT_EQ(std::count(game.services->mAchievements.begin(), game.services->mAchievements.end(), 0), 0);
}

TEST(DemoGameWalkthrough, EveryGalleryDoorOpensItsPuzzleAndASolvedPuzzleComesBack)
{
    DemoGame game;
    ASSERT_TRUE(game.Run("HALL", "GALLERY_DOOR", "CLICK"));
    EXPECT_STREQ(Active(game), "GALLERY");
    for (const ScreenRecord& screen : std::vector<ScreenRecord>(game.Screens().mScreens))
    {
        if (screen.mName.rfind("PUZZLE_", 0) != 0)
            continue;
        ASSERT_TRUE(game.Run("GALLERY", screen.mName.c_str(), "CLICK"));
        EXPECT_EQ(Active(game), screen.mName);
        // The puzzle reports its end through the close-up's SOLVED handler; with no skip so far
        // the first one solved is "Puzzler".
        ASSERT_TRUE(game.Run(screen.mName.c_str(), "INIT", "SOLVED"));
        EXPECT_EQ(game.services->mAchievements, std::vector<int>{1}) << screen.mName;
        if (Active(game) != std::string("GALLERY"))
            GoTo(game, "GALLERY");
        EXPECT_STREQ(Active(game), "GALLERY") << screen.mName;
    }
}

// A solved puzzle's door in the gallery shows its mark, the others none.
TEST(DemoGameWalkthrough, TheGalleryMarksTheDoorsOfTheSolvedPuzzles)
{
    DemoGame game;
    ASSERT_TRUE(game.Run("HALL", "GALLERY_DOOR", "CLICK"));
    ASSERT_TRUE(game.Run("GALLERY", "PUZZLE_BUG", "CLICK"));
    ASSERT_TRUE(game.Run("PUZZLE_BUG", "INIT", "SOLVED"));
    if (Active(game) != std::string("GALLERY"))
        GoTo(game, "GALLERY");
    ASSERT_STREQ(Active(game), "GALLERY");
    Tesk::KivFile& gallery = *game.Screen("GALLERY").mScene;
    for (const std::string& name : DemoGame::CloseUpList())
    {
        const Tesk::SceneObject* mark = gallery.FindObject(("SOLVED_" + name.substr(7)).c_str());
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_EQ(mark->mHidden == 0, name == "PUZZLE_BUG") << name;
    }
}

// The stopped bomb leads back to the gallery; the hint button stops it, as it skips the others.
TEST(DemoGameWalkthrough, TheBombLeadsBackOnceStoppedOrSkipped)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_BOMB");
    ASSERT_TRUE(game.Run("PUZZLE_BOMB", "INIT", "SOLVED"));
    game.Settle("GALLERY");
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
    game.player->SF.Remove("BOMB_DONE");
    game.Enter("PUZZLE_BOMB");
    // The hint button, pressed and released.
    game.player->fHint = 1;
    game.Screens().mOverHintButton = 1;
    game.Screens().mHintPressed = 1;
    game.Screens().UseHint();
    game.Settle("GALLERY");
    EXPECT_EQ(game.ActiveScreen(), "GALLERY");
    EXPECT_TRUE(game.player->SF.IsSet("BOMB_DONE"));
}

} // namespace
