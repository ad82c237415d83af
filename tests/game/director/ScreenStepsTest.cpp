/*
 * Runs script commands through OneScreenGame and checks what each step changes on the screen, the
 * player and the recording services. The record passed to Run matters: an item of the screen may
 * alter that screen, while a global item from the player's list may not. The hidden-object tests
 * first give objects a display text, then run HOSCENE and read back the listed names. Random seed
 * and puzzle registry are shared by the whole process, so the tests that use them set them up
 * themselves.
 */
#include "ClassicRandom.h"
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "PuzzleRegistry.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tesk;
using DirectorTest::OneScreenGame;

namespace
{

// Appends two letters that count in base 26, so i = 1 gives AA, 26 gives AZ and 27 gives BA. The
// names stay distinct and alphabetic up to a count of 676.
std::vector<std::string> Names(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(prefix + std::string(1, static_cast<char>('A' + (i - 1) / 26)) +
                        static_cast<char>('A' + (i - 1) % 26));
    return names;
}

// Every object's display name has a text, so HOSCENE keeps them all as candidates.
void NameEveryObject(OneScreenGame& game)
{
    for (auto& object : game.screen->mScene->mObjects)
        game.services.mStrings[object->mDisplayName] = "text";
}

// Turns the stored object indices back into names and keeps their order, so two games can be
// compared as lists.
std::vector<std::string> ListedNames(OneScreenGame& game)
{
    std::vector<std::string> names;
    for (int index : game.screen->mHoSceneItems)
        names.push_back(game.screen->mScene->GetObjectName(static_cast<unsigned>(index)));
    return names;
}

// Counts constructions in a static member, which shows whether a repeated PUZZLE step builds a
// second object. The count outlives a test, so its user resets it first.
struct CountingPuzzle : CEventListener
{
    explicit CountingPuzzle(KivFile* scene) : CEventListener(1001, scene) { ++sMade; }
    static inline int sMade = 0;
};

} // namespace

TEST(ScreenSteps, GlobalItemsHaveNoScreenToChange)
{
    OneScreenGame game({"DOOR"});
    // The record sits in the player's own list and belongs to no screen. Run still returns true
    // for it: the steps are passed over without failing the command.
    game.player.mItems.push_back(std::make_unique<ScriptRecord>());
    ScriptRecord* global = game.player.mItems.back().get();
    EXPECT_TRUE(game.Run(
        "INDOOR WATER TRANSITION=0 PARENT=ROOM DARKNESS=3 HOSCENE=DOOR PUZZLE=any RAINTYPE=2", global));
    EXPECT_EQ(game.screen->mOutdoor, 1);
    EXPECT_EQ(game.screen->mWater, 0);
    EXPECT_EQ(game.screen->mTransition, 1);
    EXPECT_TRUE(game.screen->mParent.empty());
    EXPECT_EQ(game.screen->mScene->mDarkness, 230);
    EXPECT_EQ(game.screen->mIsHoScene, 0);
    EXPECT_EQ(game.screen->mRainType, 0);

    // The same kind of steps from an item of the screen do take effect, which shows that the
    // values above stayed because of the record and not because of the arguments.
    ScriptRecord* own = game.AddItem("DOOR");
    game.Run("INDOOR WATER TRANSITION=0 DARKNESS=3 RAINTYPE=2 ZPARAM=0.5 PARALLAX=5", own);
    EXPECT_EQ(game.screen->mOutdoor, 0);
    EXPECT_EQ(game.screen->mWater, 1);
    EXPECT_EQ(game.screen->mTransition, 0);
    EXPECT_EQ(game.screen->mScene->mDarkness, 3);
    EXPECT_EQ(game.screen->mRainType, 2);
    EXPECT_FLOAT_EQ(game.screen->mScene->mZParam, 0.5f);
    EXPECT_EQ(game.screen->mScene->mCentreShiftX, 5);
    EXPECT_EQ(game.screen->mScene->mScrolls, 0);
    EXPECT_EQ(game.Object("DOOR")->mLayer, 0);
}

TEST(ScreenSteps, ParentNamingNoScreenCopiesNothing)
{
    OneScreenGame game({"DOOR"});
    ScriptRecord* own = game.AddItem("DOOR");
    game.Run("RAINTYPE=4 INDOOR", own);
    game.Run("PARENT=nowhere", own);
    // The parent's name is stored in upper case even though no such screen exists. The scene keeps
    // scrolling until PARENT names a screen that can be found.
    EXPECT_EQ(game.screen->mParent, "NOWHERE");
    EXPECT_EQ(game.screen->mScene->mScrolls, 1);
    game.screen->mOutdoor = 1;
    game.Run("PARENT=room", own);
    EXPECT_EQ(game.screen->mParent, "ROOM");
    EXPECT_EQ(game.screen->mScene->mScrolls, 0);
    // The condition compares without regard to case, and SET runs because ROOM is the current
    // screen.
    EXPECT_TRUE(game.Run("IFSCENE=room SET=HERE", own));
    EXPECT_TRUE(game.player.SF.IsSet("HERE"));
}

TEST(ScreenSteps, HoSceneListsAtMostTwelveWithTheNamedObjectAndParts)
{
    // 27 plain objects and three special ones make 30 candidates for 12 places. The named BOOK and
    // the two parts must stay, so chance decides only the other nine.
    std::vector<std::string> objects = Names("OBJ", 27);
    objects.push_back("BOOK");
    objects.push_back("LEVER");
    objects.push_back("PLANK");
    OneScreenGame game(objects);
    NameEveryObject(game);
    game.Object("LEVER")->mIsPart = 1;
    game.Object("PLANK")->mIsPart = 1;
    ScriptRecord* own = game.AddItem("INIT");
    // Seeding comes directly before the run because the choice draws from the shared generator;
    // the twin below must start from the same state.
    SeedClassicRand(7);
    game.Run("HOSCENE=book", own);
    std::vector<std::string> listed = ListedNames(game);
    EXPECT_EQ(listed.size(), 12u);
    for (const char* kept : {"BOOK", "LEVER", "PLANK"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), kept), listed.end()) << kept;
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal names would be neighbours, and std::unique would then return an
    // iterator before the end. Reaching the end proves that no object is listed twice.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(game.screen->mIsHoScene, 1);
    EXPECT_EQ(game.screen->mScene->mIsHoScene, 1);

    // The same seed lists the same objects in the same order; the same argument again does nothing.
    OneScreenGame twin(objects);
    NameEveryObject(twin);
    twin.Object("LEVER")->mIsPart = 1;
    twin.Object("PLANK")->mIsPart = 1;
    SeedClassicRand(7);
    twin.Run("HOSCENE=book", twin.AddItem("INIT"));
    EXPECT_EQ(ListedNames(twin), listed);
    // Repeats the argument in upper case on the INIT item added above. The generator has moved on
    // since the seed, so a second draw would be likely to give a different list.
    twin.Run("HOSCENE=BOOK", twin.screen->mItems[0].get());
    EXPECT_EQ(ListedNames(twin), listed);
}

TEST(ScreenSteps, HoSceneOfOnlyProtectedObjectsEnds)
{
    // 15 parts exceed the limit of 12 and none of them may be dropped. The reduction has to stop
    // with all 15 still listed instead of searching on for one to remove.
    std::vector<std::string> objects = Names("PART", 15);
    OneScreenGame game(objects);
    NameEveryObject(game);
    for (auto& object : game.screen->mScene->mObjects)
        object->mIsPart = 1;
    game.Run("HOSCENE=x", game.AddItem("INIT"));
    EXPECT_EQ(game.screen->mHoSceneItems.size(), 15u);
}

TEST(ScreenSteps, HoSceneLeavesOutItemsObjectsWithoutTextAndEffects)
{
    OneScreenGame game({"KEY", "VASE", "CUP", "EFFECT_DARK"});
    for (const char* named : {"KEY", "VASE", "EFFECT_DARK"})
        game.services.mStrings[game.Object(named)->mDisplayName] = "text";
    // The player already owns a record called key, which excludes the object KEY although it has a
    // text; the names match without regard to case. EFFECT_DARK also has a text and is still left
    // out, so VASE alone remains.
    auto key = std::make_unique<ScriptRecord>();
    key->mName = "key";
    game.player.mItems.push_back(std::move(key));
    game.Run("HOSCENE=vase", game.AddItem("INIT"));
    EXPECT_EQ(ListedNames(game), std::vector<std::string>{"VASE"});
    // Without a text the cup stays in the picture, passive and unseen.
    EXPECT_EQ(game.Object("CUP")->mHidden, 0);
    EXPECT_TRUE(game.Object("CUP")->IsPassive());
    EXPECT_EQ(game.Object("CUP")->mAlpha, 0);
}

TEST(ScreenSteps, PuzzleMakesTheRegisteredClassOnce)
{
    OneScreenGame game({"DOOR"});
    // The registry is global, so it is emptied before and after to keep other tests' classes out
    // of this one and this class out of theirs.
    ClearPuzzles();
    RegisterPuzzle("Safe",
                   [](KivFile* scene, PuzzleHost&) { return std::make_unique<CountingPuzzle>(scene); });
    CountingPuzzle::sMade = 0;
    ScriptRecord* own = game.AddItem("INIT");
    game.Run("PUZZLE=unknown", own);
    EXPECT_EQ(game.screen->mPuzzle, nullptr);
    // Both spellings match the registered Safe. The second step finds a puzzle already on the
    // screen and makes no other, so the count stays at 1.
    game.Run("PUZZLE=SAFE PUZZLE=safe", own);
    ASSERT_NE(game.screen->mPuzzle, nullptr);
    EXPECT_EQ(CountingPuzzle::sMade, 1);
    EXPECT_EQ(game.screen->mPuzzle->mScene, game.screen->mScene);
    ClearPuzzles();
}

TEST(ScreenSteps, QuitStopsSavingAndGoesBackToTheMenu)
{
    OneScreenGame game({"DOOR"});
    // QUIT passes over the step right behind it and the command goes on with the one after:
    // SKIPPED stays clear and RUN is set.
    EXPECT_TRUE(game.Run("QUIT SET=SKIPPED SET=RUN"));
    EXPECT_FALSE(game.player.mSavingAllowed);
    EXPECT_TRUE(game.services.mBackToMenu);
    EXPECT_FALSE(game.player.SF.IsSet("SKIPPED"));
    EXPECT_TRUE(game.player.SF.IsSet("RUN"));
    game.Run("SHUTDOWN");
    EXPECT_TRUE(game.services.mShutdown);
}

TEST(ScreenSteps, SoundsAndQuakesOnlyPlayWhenThePlayerSees)
{
    OneScreenGame game({"DOOR"});
    ScriptRecord* own = game.AddItem("INIT");
    ScreenSelect& screens = *game.player.mScreenSelect;
    // The last argument makes the run instant. Sound and quake are then left out, while the rain
    // jumps straight to its full amount.
    game.Run("SFX=bell QUAKE RAIN=1", own, true);
    EXPECT_TRUE(game.services.mSounds.empty());
    EXPECT_EQ(screens.mSfxFlag, 0);
    EXPECT_EQ(game.screen->mScene->mQuake, 0);
    EXPECT_EQ(screens.mRainAmount, 1);

    // A shifted origin, so that the copy in mBaseOriginX can be told from a default 0.
    game.screen->mScene->mOriginX = 12;
    game.Run("SFX=!rain SFXSTOP=bell QUAKE=room RAIN=0 FREEZE", own, false);
    // The fake services log a stopped sound with a leading minus; the exclamation mark belongs to
    // the script's argument and is passed on.
    EXPECT_EQ(game.services.mSounds, (std::vector<std::string>{"!rain", "-bell"}));
    EXPECT_EQ(screens.mSfxFlag, 1);
    EXPECT_FLOAT_EQ(game.screen->mScene->mQuake, 0.3f);
    EXPECT_EQ(game.screen->mScene->mBaseOriginX, 12);
    EXPECT_EQ(screens.mRain, 0);
    EXPECT_EQ(screens.mRainAmount, 1) << "not instant: the update moves it";
    EXPECT_EQ(screens.mHeldDelay, -1);
    game.Run("FADE=1 GUI=0", own, false);
    EXPECT_EQ(game.services.mMusicFades, 1);
    EXPECT_EQ(screens.mGuiVisible, 0);
}
