/*
 * Edits the keys of a saved game and checks what loading them does. Each test saves a SaveLoadGame
 * into a ProfileStore, changes, adds or removes keys there, and loads the result. Bad counts,
 * indexes and numbers must still load, with lists and pointers kept in range, while a wrong or
 * missing SAVE_GAME_VERSION must be refused before the running game is touched. The edits have to
 * follow SaveState, which writes the genuine keys.
 */
#include "Diary.h"
#include "KivFile.h"
#include "SaveLoadFixture.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Tesk;
using DirectorTest::SaveLoadGame;

namespace
{

// One row of the table: `keys` go over a played game's save, and an empty `check` leaves the row
// to ExpectBounded alone.
struct Doctored
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;
    // Checked on the player after the load; the load's result is expected true.
    std::function<void(Player&, std::size_t entries)> check;
};

// Every list of the loaded game is within the store's entries and every index names something.
void ExpectBounded(Player& player, std::size_t entries)
{
    ASSERT_NE(player.mScreenSelect, nullptr);
    ScreenSelect& screens = *player.mScreenSelect;
    // The key count is the ceiling: an SF.size of 2147483647 without that many keys behind it must
    // not make a list longer than the store.
    EXPECT_LE(player.SF.Names().size(), entries);
    EXPECT_LE(player.mSpawnLater.size(), entries);
    EXPECT_LE(player.mItems.size(), entries);
    EXPECT_NE(screens.GetActiveScreen(), nullptr);
    EXPECT_GE(screens.mInventoryPos, 0);
    EXPECT_LE(screens.mDiary->mPages.size(), entries);
    EXPECT_LE(screens.mDiary->mBookmarks.size(), entries);
    for (const ScreenRecord& screen : screens.mScreens)
    {
        for (int object : screen.mHoSceneItems)
        {
            // These are indexes into the same screen's mObjects, so both ends matter: the attic
            // has five objects and takes 0 to 4.
            EXPECT_GE(object, 0);
            EXPECT_LT(object, static_cast<int>(screen.mScene->mObjects.size()));
        }
        for (const auto& object : screen.mScene->mObjects)
        {
            EXPECT_GE(object->mAlpha, 0);
            EXPECT_LE(object->mAlpha, 255);
        }
    }
    // Null means no object. Any other pointer must lead to a scene among the loaded screens, for
    // which FindScreenByScene gives 0 or more.
    for (const auto& record : player.mItems)
        for (const SceneObject* object : {record->mObject, record->mObjectTarget})
            EXPECT_TRUE(object == nullptr || screens.FindScreenByScene(object->mScene) >= 0);
}

} // namespace

TEST(SaveLoadDoctored, DoctoredStoresLoadWithinTheirBounds)
{
    // The numbers in the keys follow PlayABit: record 0 is COIN with the object CUP, record 2 is
    // MAP with the target PEN, and screen 2 is the attic with the list 3, 1, 4.
    const std::vector<Doctored> table = {
        {"huge flag count", {{"SF.size", "2147483647"}}, nullptr},
        {"negative flag count",
         {{"SF.size", "-5"}},
         [](Player& p, std::size_t) { EXPECT_TRUE(p.SF.Names().empty()); }},
        {"huge queue count", {{"mSpawnLater.size", "99999999"}}, nullptr},
        {"negative queue count",
         {{"mSpawnLater.size", "-1"}},
         [](Player& p, std::size_t) { EXPECT_TRUE(p.mSpawnLater.empty()); }},
        {"huge item count", {{"mItems.size", "1000000000"}}, nullptr},
        {"negative item count",
         {{"mItems.size", "-3"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mItems.size(), 3u); }},
        {"huge screen count", {{"Screens.size", "2147483647"}}, nullptr},
        {"huge hidden-object list",
         {{"HOSceneItemsSize_0", "500000"}, {"HOSceneItems_0_0", "2"}, {"HOSceneItems_0_1", "77"}},
         [](Player& p, std::size_t) {
             // The hall has five objects, so 2 names LAMP and 77 names nothing; the good entry
             // must survive beside the bad one.
             EXPECT_EQ(p.mScreenSelect->mScreens[0].mHoSceneItems.front(), 2);
             EXPECT_EQ(p.mScreenSelect->mScreens[0].mIsHoScene, 1);
         }},
        {"hidden-object entries naming no object",
         {{"HOSceneItems_2_0", "-1"}, {"HOSceneItems_2_2", "5"}},
         [](Player& p, std::size_t) {
             // The saved list was 3, 1, 4. Entry 0 becomes -1 and entry 2 becomes 5, one past the
             // attic's last index, so only the middle 1 remains.
             EXPECT_EQ(p.mScreenSelect->mScreens[2].mHoSceneItems, std::vector<int>{1});
         }},
        {"huge diary counts", {{"PagesSize", "2147483647"}, {"BookmarksSize", "99999999"}}, nullptr},
        {"object beyond its scene",
         {{"I.O_0", "9999"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mItems[0]->mObject, nullptr); }},
        {"object of no screen",
         {{"I.OSID_0", "77"}, {"I.OTSID_2", "-4"}},
         [](Player& p, std::size_t) {
             // Only screens 0 to 2 exist. The object indexes saved beside them are still good, so
             // the screen numbers alone must make these null.
             EXPECT_EQ(p.mItems[0]->mObject, nullptr);
             EXPECT_EQ(p.mItems[2]->mObjectTarget, nullptr);
         }},
        {"negative object index",
         {{"I.OT_2", "-2"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mItems[2]->mObjectTarget, nullptr); }},
        {"screen beyond the list",
         {{"ActiveScreenID", "42"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mScreenSelect->mActiveScreen, 0); }},
        {"negative screen",
         {{"ActiveScreenID", "-1"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mScreenSelect->mActiveScreen, 0); }},
        {"opacities beyond their range", {{"S4_0_0", "-2147483648"}, {"S4_0_1", "2147483647"}}, nullptr},
        {"inventory scrolled before its start",
         {{"InventoryPos", "-2147483648"}},
         [](Player& p, std::size_t) { EXPECT_EQ(p.mScreenSelect->mInventoryPos, 0); }},
        {"object keys not as the save writes them",
         {{"S1_00_0", "1"}, {"S1_0_01", "1"}, {"S1_+0_0", "1"}, {"S1_0_1x", "1"}, {"S9_0_0", "1"}},
         [](Player& p, std::size_t) {
             const KivFile& hall = *p.mScreenSelect->mScreens[0].mScene;
             // Read as plain numbers, 00, +0 and 01 would reach objects 0 and 1, so both staying
             // visible shows that such keys are not matched.
             EXPECT_FALSE(hall.mObjects[0]->mHidden);
             EXPECT_FALSE(hall.mObjects[1]->mHidden);
         }},
        {"target beyond the int range", {{"I.TX_1", "99999999999"}, {"I.TY_1", "-99999999999"}}, nullptr},
        {"numbers that are not",
         {{"SF.size", "x12"}, {"mItems.size", " "}, {"ActiveScreenID", "1e9"}},
         nullptr},
    };
    for (const Doctored& row : table)
    {
        SCOPED_TRACE(row.name);
        // A new game for each row keeps one row's edits out of the next.
        SaveLoadGame game;
        game.PlayABit();
        ProfileStore store;
        ASSERT_TRUE(game.player->SaveState(&store));
        for (const auto& [key, value] : row.keys)
            store.SetString(key, value);
        std::unique_ptr<Player> loaded = game.FreshPlayer();
        ASSERT_TRUE(loaded->LoadState(&store));
        // Counted after the edits, so keys that a row adds raise the ceiling too.
        ExpectBounded(*loaded, store.GetEntries().size());
        if (row.check)
            row.check(*loaded, store.GetEntries().size());
        // The doctored game saves again like any other.
        ProfileStore again;
        EXPECT_TRUE(loaded->SaveState(&again));
    }
}

// A save writes bIntro and mIntro together for a running full-screen cut scene, so both are set
// here. The load still succeeds; only mIntro stays null.
TEST(SaveLoadDoctored, ACutSceneNameThatIsAPathPlaysNothing)
{
    for (const char* name : {"../x", "..", "a/b", "c:intro", "sub\\intro", "/etc/intro"})
    {
        SCOPED_TRACE(name);
        SaveLoadGame game;
        ProfileStore store;
        ASSERT_TRUE(game.player->SaveState(&store));
        store.SetString("bIntro", "1");
        store.SetString("mIntro", name);
        std::unique_ptr<Player> loaded = game.FreshPlayer();
        ASSERT_TRUE(loaded->LoadState(&store));
        EXPECT_EQ(loaded->mIntro, nullptr);
    }
}

// Any version but 1 and a missing version give different reasons, and neither may change the
// player or the store. The null entry in the list means that the key is removed.
TEST(SaveLoadDoctored, AnotherVersionIsRefusedWithItsReasonAndTheGameStaysAsItWas)
{
    SaveLoadGame game;
    game.PlayABit();
    ProfileStore store;
    ASSERT_TRUE(game.player->SaveState(&store));

    for (const auto& [version, reason] : std::vector<std::pair<const char*, std::string>>{
             {"2", "Saved by another version."}, {"-1", "Saved by another version."}, {nullptr, "Damaged."}})
    {
        ProfileStore doctored = store;
        if (version != nullptr)
            doctored.SetString("SAVE_GAME_VERSION", version);
        else
            doctored.Remove("SAVE_GAME_VERSION");
        // Taken after the version edit, so the comparison below shows only what loading wrote.
        const auto before = doctored.GetEntries();

        SaveLoadGame other;
        other.services.mStrings["SAVE_GAME_OTHER_VERSION"] = "Saved by another version.";
        other.services.mStrings["SAVE_GAME_DAMAGED"] = "Damaged.";
        other.Run("SET=RUNNING");
        // Kept for its address: a load that replaced the screens would show up as another pointer,
        // even with equal contents.
        ScreenSelect* screens = other.player->mScreenSelect.get();
        std::string why;
        EXPECT_FALSE(other.player->LoadGame(&doctored, &why));
        EXPECT_EQ(why, reason);
        EXPECT_FALSE(other.player->LoadState(&doctored));
        // Nothing of the running game went, and nothing was written.
        EXPECT_EQ(other.player->mScreenSelect.get(), screens);
        EXPECT_TRUE(other.player->SF.IsSet("RUNNING"));
        EXPECT_EQ(doctored.GetEntries(), before);
    }
}

// With no entry in mStrings the reason falls back to the name of the text, so it is not empty.
TEST(SaveLoadDoctored, WithoutItsTextsTheReasonIsStillGiven)
{
    SaveLoadGame game;
    ProfileStore store;
    ASSERT_TRUE(game.player->SaveState(&store));
    store.SetString("SAVE_GAME_VERSION", "2");
    std::string why;
    EXPECT_FALSE(game.FreshPlayer()->LoadGame(&store, &why));
    EXPECT_EQ(why, "SAVE_GAME_OTHER_VERSION");
}

// Calls the screens' own LoadState, which checks the version itself. The save holds screen 1 and
// the live game then moves to 2, so 2 means nothing was read and 1 means the load went through.
TEST(SaveLoadDoctored, TheScreensRefuseAnotherVersionAndReadNothing)
{
    SaveLoadGame game;
    game.PlayABit();
    ProfileStore store;
    ASSERT_TRUE(game.player->SaveState(&store));
    ScreenSelect& screens = *game.player->mScreenSelect;
    screens.GoToScreen(2);
    store.SetString("SAVE_GAME_VERSION", "2");
    EXPECT_FALSE(screens.LoadState(&store));
    EXPECT_EQ(screens.mActiveScreen, 2);
    store.SetString("SAVE_GAME_VERSION", "1");
    EXPECT_TRUE(screens.LoadState(&store));
    EXPECT_EQ(screens.mActiveScreen, 1);
}
