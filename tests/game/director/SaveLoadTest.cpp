/*
 * Checks the round trip of a game through SaveState and LoadState, and the keys in between. The
 * tests bring a SaveLoadGame into a known state, save it into a ProfileStore and usually load that
 * into a fresh player over the same folder. Saving is not passive: it runs the delayed steps
 * first, and it keeps a running tutorial out of the store but not out of the live game. Zero
 * values and empty texts get no key, so an absent key has to load as zero or empty.
 */
#include "Diary.h"
#include "Intro.h"
#include "KivFile.h"
#include "ObjectTween.h"
#include "SaveLoadFixture.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::SavedKeys;
using DirectorTest::SaveLoadGame;

namespace
{

// A failed save is reported, but the store is still returned. Some callers want only the saving
// itself, which empties mDelayed, and drop the result.
ProfileStore Saved(Player& player)
{
    ProfileStore store;
    EXPECT_TRUE(player.SaveState(&store));
    return store;
}

} // namespace

// Comparing a second save with the first covers all stored keys at once. State that never gets a
// key would not show there, so the parts are also checked by name.
TEST(SaveLoad, SavingLoadingAndSavingAgainGivesTheSameKeysAndValues)
{
    SaveLoadGame game;
    game.PlayABit();
    ProfileStore store = Saved(*game.player);

    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    EXPECT_EQ(SavedKeys(*loaded), store.GetEntries());

    // What a person sees of the game came back.
    ScreenSelect& screens = *loaded->mScreenSelect;
    EXPECT_EQ(screens.mActiveScreen, 1);
    EXPECT_EQ(loaded->SF.Names(), game.player->SF.Names());
    EXPECT_TRUE(loaded->IsItemHeld("KEY"));
    EXPECT_TRUE(loaded->IsItemHeld("MAP"));
    EXPECT_FALSE(loaded->IsItemHeld("COIN"));
    EXPECT_EQ(loaded->mItems[2]->mGroup, 3);
    // The pointers must lead into the loaded player's own scenes, not into those of the game that
    // was saved.
    EXPECT_EQ(loaded->mItems[0]->mObject, screens.mScreens[1].mScene->FindObject("CUP"));
    EXPECT_EQ(loaded->mItems[2]->mObjectTarget, screens.mScreens[1].mScene->FindObject("PEN"));
    EXPECT_EQ(loaded->mItems[1]->mObject, nullptr);
    EXPECT_EQ(screens.mDiary->mPages, game.player->mScreenSelect->mDiary->mPages);
    EXPECT_EQ(screens.mScreens[2].mHoSceneItems, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(screens.mScreens[2].mHoItem, "RING");
    // PlayABit sets this on the screen record only; after a load the scene has it too.
    EXPECT_EQ(screens.mScreens[2].mScene->mIsHoScene, 1);
    EXPECT_EQ(screens.mScreens[2].mScene->mScrolls, 0);
    EXPECT_TRUE(screens.mScreens[0].mScene->FindObject("LAMP")->mHidden);
    EXPECT_TRUE(screens.mScreens[1].mScene->FindObject("BOOK")->mInvisible);
    EXPECT_EQ(screens.mScreens[0].mScene->FindObject("VASE")->mFlags, 0x41);
    EXPECT_EQ(screens.mBlackAlpha, 255);
    EXPECT_EQ(loaded->mUsedHints, 2);
    EXPECT_FLOAT_EQ(loaded->fHint, 0.5f);
}

// Pins the key names and number forms, since a renamed key would read as absent in saves already
// written. Only the listed keys are checked, so an additional one does not fail here.
TEST(SaveLoad, TheKeysAreThoseOfTheSavedFormat)
{
    SaveLoadGame game;
    game.PlayABit();
    const std::map<std::string, std::string> keys = SavedKeys(*game.player);
    // Object keys read S and a kind, then screen, then object. fHint is in thousandths (0.5 gives
    // 500), S3 holds the flags (0x41 is 65), and S4 holds how far the alpha is below 255: VASE at
    // 100.5 is 154.5 below and gives 154. I.O and I.OT use -1 for no object, because 0 is a real
    // index.
    const std::map<std::string, std::string> expected = {
        {"mTipID", "7"},
        {"fShowHelp", "1000"},
        {"bSparkles", "1000"},
        {"mScreenSelect->mID", "4"},
        {"fHint", "500"},
        {"mUsedHints", "2"},
        {"SAVE_GAME_VERSION", "1"},
        {"ActiveScreenID", "1"},
        {"InventoryPos", "1"},
        {"GUI", "1"},
        {"RAIN", "1"},
        {"Screens.size", "3"},
        {"mItems.size", "3"},
        {"I.N_0", "COIN"},
        {"I.O_0", "3"},
        {"I.OSID_0", "1"},
        {"I.OT_0", "-1"},
        {"I.U_0", "-1"},
        {"I.OT_2", "2"},
        {"I.OTSID_2", "1"},
        {"I.G_2", "3"},
        {"HOItem_2", "RING"},
        {"HOSceneItemsSize_2", "3"},
        {"HOSceneItems_2_0", "3"},
        {"HOSceneItems_2_1", "1"},
        {"HOSceneItems_2_2", "4"},
        {"S1_0_2", "1"},
        {"S4_0_2", "255"},
        {"S4_0_3", "154"},
        {"S3_0_3", "65"},
        {"S2_1_0", "1"},
        {"S5_0_4", "1234"},
        {"S6_0_4", "1"},
        {"S8_0_4", "1"},
        {"I.N_1", "KEY"},
        {"I.TY_1", "2"},
    };
    for (const auto& [key, value] : expected)
    {
        auto found = keys.find(key);
        // Must be fatal, because the next line dereferences `found`.
        ASSERT_NE(found, keys.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
    // Zero values, empty texts and clear switches are not stored.
    for (const char* absent : {"I.G_1", "I.U_1", "I.TX_1", "I.TX_0", "I.TY_0", "I.OSID_1", "S3_0_0", "S4_0_0",
                               "S7_0_4", "S5_0_0", "AllFound_2", "HOItem_0", "HOSceneItemsSize_1",
                               "Quit2Menu", "bIntro", "mIntro", "mUsedSkips", "SpawnFrame", "bSpawnFrame"})
        EXPECT_EQ(keys.count(absent), 0u) << absent;
}

TEST(SaveLoad, AGameOnTheFirstScreenHasNoScreenKeyAndLoadsThere)
{
    SaveLoadGame game;
    game.player->mScreenSelect->GoToScreen(2);
    game.player->mScreenSelect->GoToScreen(0);
    // Cleared after the return to the hall, because entering it sets the flag. The save then lacks
    // HALL_SEEN, so finding it after the load shows that the handler ran.
    game.Run("CLEAR=HALL_SEEN");
    ProfileStore store = Saved(*game.player);
    EXPECT_EQ(store.GetEntries().count("ActiveScreenID"), 0u);
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    EXPECT_EQ(loaded->mScreenSelect->mActiveScreen, 0);
    // The screen is entered again with its handler.
    EXPECT_TRUE(loaded->SF.IsSet("HALL_SEEN"));
}

// 1.2345 is saved as 1234 and comes back as 1.234, so a round trip can lose a fraction of a
// thousandth.
TEST(SaveLoad, ATweenClockKeepsWholeThousandths)
{
    SaveLoadGame game;
    game.Object(0, "CLOCK")->mTween->mTime = 1.2345f;
    ProfileStore store = Saved(*game.player);
    EXPECT_STREQ(store.GetString("S5_0_4"), "1234");
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    EXPECT_FLOAT_EQ(loaded->mScreenSelect->mScreens[0].mScene->FindObject("CLOCK")->mTween->mTime, 1.234f);
}

// Before any item is given, the records keep the script's order KEY, COIN, MAP, so COIN is 1. Its
// mUsed of -1 means never had and needs a key, because a held item's 0 is the value that gets
// none.
TEST(SaveLoad, ARecordNeverHadComesBackNeverHad)
{
    SaveLoadGame game;
    ProfileStore store = Saved(*game.player);
    EXPECT_STREQ(store.GetString("I.U_1"), "-1");
    EXPECT_STREQ(store.GetString("I.O_1"), "-1");
    EXPECT_STREQ(store.GetString("I.M_1"), "1");
    EXPECT_STREQ(store.GetString("I.FPU_1"), "1");
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    const ScriptRecord& coin = *loaded->mItems[1];
    EXPECT_EQ(coin.mName, "COIN");
    EXPECT_EQ(coin.mUsed, -1);
    EXPECT_EQ(coin.mGroup, 0);
    EXPECT_EQ(coin.mMaxUses, 1);
    EXPECT_TRUE(coin.mFirstPickup);
    EXPECT_EQ(coin.mObject, nullptr);
}

// GiveItem moves COIN to the end, slot 2. A name the scripts don't know keeps its slot, so the
// count stays 3, but the record comes back nameless and with mUsed at -1.
TEST(SaveLoad, ARecordTheScriptsNoLongerHaveLoadsOutOfTheInventory)
{
    SaveLoadGame game;
    game.player->GiveItem("COIN");
    ProfileStore store = Saved(*game.player);
    ASSERT_STREQ(store.GetString("I.N_2"), "COIN");
    store.SetString("I.N_2", "MELTED_COIN");
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    ASSERT_EQ(loaded->mItems.size(), 3u);
    EXPECT_EQ(loaded->mItems[2]->mName, "");
    EXPECT_EQ(loaded->mItems[2]->mUsed, -1);
    EXPECT_FALSE(loaded->IsItemHeld("COIN"));
}

// Neither delay is waited out: saving runs both queued steps before it writes, so LATE and the
// hidden DOOR are already in the keys.
TEST(SaveLoad, DelayedStepsRunInstantlyBeforeTheKeysAreWritten)
{
    SaveLoadGame game;
    game.Run("DELAY=30 SET=LATE DELAY=1 HIDE=DOOR");
    ASSERT_EQ(game.player->mDelayed.size(), 2u);
    ProfileStore store = Saved(*game.player);
    EXPECT_TRUE(game.player->mDelayed.empty());
    EXPECT_TRUE(game.player->SF.IsSet("LATE"));
    EXPECT_STREQ(store.GetString("SF_0"), "LATE");
    EXPECT_STREQ(store.GetString("S1_0_0"), "1");
    // Instantly: hidden at once, no fade.
    EXPECT_EQ(game.Object(0, "DOOR")->mFlags & 0x20, 0);
}

// The limit is what ends a chain that keeps queueing itself. Each CHAIN adds one diary page and
// queues the next, so 100 steps make 100 pages, and the step still queued then is dropped.
TEST(SaveLoad, AFlushPassRunsAHundredStepsAndDropsTheRest)
{
    SaveLoadGame game;
    game.player->mScreenSelect->GoToScreen(1);
    // Passed to Run below so that ACTION=CHAIN is taken from NOTE.
    ScriptRecord* note = game.player->FindRecord("NOTE", &game.Screen(1));
    ASSERT_NE(note, nullptr);
    Diary& diary = *game.player->mScreenSelect->mDiary;

    // A chain that queues its next step each time it runs.
    game.Run("DELAY=1 ACTION=CHAIN", note);
    // Called for the flush; the returned store is not needed.
    Saved(*game.player);
    EXPECT_EQ(diary.mPages.size(), 100u);
    EXPECT_TRUE(game.player->mDelayed.empty());

    // A queue longer than a pass.
    diary.mPages.clear();
    // Here nothing queues itself: of 150 steps with one page each, 100 run and 50 are dropped.
    std::string steps;
    for (int i = 0; i < 150; ++i)
        steps += "DELAY=5 STORY=S ";
    game.Run(steps, note);
    ASSERT_EQ(game.player->mDelayed.size(), 150u);
    Saved(*game.player);
    EXPECT_EQ(diary.mPages.size(), 100u);
    EXPECT_TRUE(game.player->mDelayed.empty());
}

// Three flags are set but two are saved, and AFTER moves up to SF_1 so that the numbering has no
// gap. LOCK=DOOR puts flag 0x02 on LAMP and not on DOOR; that bit stays out of the save as well,
// so LAMP has no S3_0_2.
TEST(SaveLoad, ARunningTutorialIsNeverSavedAndGoesOnAfterTheSave)
{
    SaveLoadGame game;
    game.Run("SET=BEFORE SET=TUTORIAL SET=AFTER LOCK=DOOR");
    KivFile& hall = *game.Screen(0).mScene;
    ASSERT_EQ(hall.mLocked, 1);
    ASSERT_NE(game.Object(0, "LAMP")->mFlags & 0x02, 0);

    const std::map<std::string, std::string> saved = SavedKeys(*game.player);
    EXPECT_EQ(saved.at("SF.size"), "2");
    EXPECT_EQ(saved.at("SF_0"), "BEFORE");
    EXPECT_EQ(saved.at("SF_1"), "AFTER");
    EXPECT_EQ(saved.count("S3_0_2"), 0u);

    // The live game keeps its tutorial and its lock.
    EXPECT_TRUE(game.player->SF.IsSet("TUTORIAL"));
    EXPECT_EQ(hall.mLocked, 1);
    EXPECT_NE(game.Object(0, "LAMP")->mFlags & 0x02, 0);
    EXPECT_EQ(game.Object(0, "DOOR")->mFlags & 0x02, 0);

    // The bytes are those of a save that ends the tutorial first.
    game.Run("CLEAR=TUTORIAL LOCK");
    EXPECT_EQ(SavedKeys(*game.player), saved);
}

// Both ways of saving are tried, and neither may leave a key behind, so a caller's store stays as
// it was.
TEST(SaveLoad, AfterQuitNothingIsSaved)
{
    SaveLoadGame game;
    game.Run("QUIT");
    ProfileStore store;
    EXPECT_FALSE(game.player->SaveState(&store));
    EXPECT_TRUE(store.GetEntries().empty());
    game.player->SaveGame(&store);
    EXPECT_TRUE(store.GetEntries().empty());
}

// OVERLAY leaves neither bIntro nor mIntro in the store. INTRO leaves both, and loading them gives
// the player an mIntro that is not passive.
TEST(SaveLoad, AFullScreenCutSceneResumesFromItsStartAnInSceneOneIsNotSaved)
{
    SaveLoadGame game;
    game.Run("OVERLAY=rain");
    ProfileStore inScene = Saved(*game.player);
    EXPECT_EQ(inScene.GetEntries().count("bIntro"), 0u);
    EXPECT_EQ(inScene.GetEntries().count("mIntro"), 0u);
    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&inScene));
    EXPECT_EQ(loaded->mIntro, nullptr);

    game.Run("INTRO=escape", nullptr, false);
    ProfileStore fullScreen = Saved(*game.player);
    EXPECT_STREQ(fullScreen.GetString("bIntro"), "1");
    EXPECT_STREQ(fullScreen.GetString("mIntro"), "escape");
    // Counted before the load, because bringing back the cut scene must not release any sounds.
    const int releases = game.services.mSoundReleases;
    ASSERT_TRUE(loaded->LoadState(&fullScreen));
    ASSERT_NE(loaded->mIntro, nullptr);
    EXPECT_FALSE(loaded->mIntro->mPassive);
    EXPECT_EQ(loaded->mIntro->KivFile::mName, "escape");
    EXPECT_EQ(game.services.mSoundReleases, releases);
}

// A profile without a game is not a damaged one: both loads return false, but LoadGame gives an
// empty reason. Starting from "old" shows that the reason is cleared and not just left alone.
TEST(SaveLoad, AStoreWithoutAGameLeavesTheRunningGameAlone)
{
    SaveLoadGame game;
    game.Run("SET=PLAYING");
    ScreenSelect* screens = game.player->mScreenSelect.get();
    ProfileStore profileOnly;
    profileOnly.SetString("PROFILE_NAME", "Ann");
    std::string reason = "old";
    EXPECT_FALSE(game.player->LoadState(&profileOnly));
    EXPECT_FALSE(game.player->LoadGame(&profileOnly, &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(game.player->mScreenSelect.get(), screens);
    EXPECT_TRUE(game.player->SF.IsSet("PLAYING"));
}

// COIN is not held yet and waits in mSpawnLater, so the save needs both that queue and the
// bSpawnFrame mark. Loading puts the box up again, and closing it is what hands COIN over.
TEST(SaveLoad, AGameSavedWhileTheFoundBoxWaitedShowsItAgain)
{
    SaveLoadGame game;
    // The loaded player uses the same services, so it finds this text too.
    game.services.mStrings["ALLCLUESFOUND"] = "You found: %s";
    game.player->mSpawnLater = {"COIN"};
    ScreenSelect& screens = *game.player->mScreenSelect;
    screens.ShowDialog("You found: Coin", 0, -1, true, false, true);
    screens.mBoxAlpha = 80;
    ProfileStore store = Saved(*game.player);
    EXPECT_STREQ(store.GetString("bSpawnFrame"), "1");
    EXPECT_STREQ(store.GetString("SpawnFrame"), "1");
    EXPECT_STREQ(store.GetString("mSpawnLater_0"), "COIN");

    std::unique_ptr<Player> loaded = game.FreshPlayer();
    ASSERT_TRUE(loaded->LoadState(&store));
    ScreenSelect& again = *loaded->mScreenSelect;
    EXPECT_EQ(loaded->mSpawnLater, std::vector<std::string>{"COIN"});
    EXPECT_EQ(again.mBoxUp, 1);
    EXPECT_EQ(again.mSpawnFrame, 1);
    // Closing the box hands the waiting item over.
    again.FinishDialog();
    EXPECT_TRUE(loaded->IsItemHeld("COIN"));
}
