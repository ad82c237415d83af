/*
 * Exercises Player::GiveItem on a game with one room and four global records. The tests cover what
 * moving a record to the end of mItems does to queued steps and running handlers, when a new
 * record is made instead, and how far the inventory scrolls. Later steps rely on the order in
 * which the items were given.
 */
#include "DirectorFixtures.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

namespace
{

struct InventoryGame : DirectorTest::PlayedGame
{
    InventoryGame()
    {
        folder.AddScene("room", {"DOOR"});
        folder.AddScreenList({"room"});
        folder.AddScript("room", "<items/>");
        folder.AddScript("main", R"(<items>
            <item name="APPLE"><action name="TICK" script="DELAY=5 SET=APPLE_TICK"/></item>
            <item name="KEY"><action name="TICK" script="DELAY=5 SET=KEY_TICK"/>
              <action name="TAKE" script="TALK=NONE GROUP=4 SET=TAKEN"/></item>
            <item name="BOOK"><action name="TICK" script="DELAY=5 SET=BOOK_TICK"/></item>
            <item name="INIT"><action name="SPAWN" script="SET=GLOBAL_SPAWN"/></item>
          </items>)");
        player.StartGame();
    }

    // Both the record and the handler must exist, as neither lookup is checked.
    void RunHandler(const char* item, const char* handler)
    {
        ScriptRecord* record = player.FindRecord(item, nullptr);
        int index = record->FindHandler(handler);
        player.RunActions(&record->mHandlers[static_cast<std::size_t>(index)].mSteps, record, false);
    }
};

} // namespace

TEST(GiveItem, QueuedStepsFollowTheirRecordsToTheirNewPlaces)
{
    InventoryGame game;
    // The DELAY leaves each SET step waiting in mDelayed, tied to its record by an index into
    // mItems.
    for (const char* item : {"APPLE", "KEY", "BOOK"})
        game.RunHandler(item, "TICK");
    ScriptRecord* key = game.player.FindRecord("KEY", nullptr);
    game.player.mScreenSelect->mHeldItem = key;
    game.player.mFlyFromX = 30;
    game.player.mFlyFromY = 40;

    // The lower-case name still finds KEY. The item starts at the fly-from point (30, 40) and its
    // target lies 2 below, at 42.
    ASSERT_TRUE(game.player.GiveItem("key", 150));
    EXPECT_EQ(game.player.mScreenSelect->mHeldItem, nullptr);
    ASSERT_EQ(game.player.mItems.back().get(), key) << "the same record moved to the end";
    EXPECT_EQ(key->mUsed, 0);
    EXPECT_EQ(key->mFlyX, 30);
    EXPECT_EQ(key->mTargetY, 42);
    EXPECT_EQ(key->mPickupX, 30);
    EXPECT_EQ(key->mScale, 150);
    EXPECT_TRUE(game.player.SF.IsSet("GLOBAL_SPAWN"));

    std::vector<std::string> owners;
    // Moving KEY from index 1 to 3 shifts BOOK from 2 to 1, so the queued indices 0, 1, 2 must
    // become 0, 3, 1. Left as they were, they would name BOOK and INIT as owners of the last two
    // steps.
    for (const DelayedStep& queued : game.player.mDelayed)
        owners.push_back(game.player.mItems[static_cast<std::size_t>(queued.mRecordIndex)]->mName + ":" +
                         queued.mStep.mArgument);
    EXPECT_EQ(owners, (std::vector<std::string>{"APPLE:APPLE_TICK", "KEY:KEY_TICK", "BOOK:BOOK_TICK"}));
}

TEST(GiveItem, AHandlerRunningOnTheItemKeepsItsRecord)
{
    InventoryGame game;
    game.player.mSpawnLater = {"KEY"};
    game.player.mScreenSelect->ShowDialog("found", 0, -1, true, false, true);
    // Ending the box hands KEY over while KEY's own handler still runs.
    game.RunHandler("KEY", "TAKE");
    ScriptRecord* key = game.player.mItems.back().get();
    EXPECT_EQ(key->mName, "KEY");
    EXPECT_EQ(key->mUsed, 0);
    // GROUP comes after TALK in the handler, so the value shows that steps run after the handover
    // still reach the moved record.
    EXPECT_EQ(key->mGroup, 4);
    EXPECT_TRUE(game.player.SF.IsSet("TAKEN"));
}

TEST(GiveItem, GivingAgainAfterUseAddsARecordAndUnknownNamesChangeNothing)
{
    InventoryGame game;
    ASSERT_TRUE(game.player.GiveItem("KEY"));
    ScriptRecord* first = game.player.FindRecord("KEY", nullptr);
    // With the uses spent, the next GiveItem cannot take this record up again and adds a fifth
    // one.
    first->mUsed = first->mMaxUses = 2;
    first->mFlyX = 500;
    first->mFlyY = 600;
    ASSERT_TRUE(game.player.GiveItem("KEY", 80));
    ASSERT_EQ(game.player.mItems.size(), 5u);
    const ScriptRecord& again = *game.player.mItems.back();
    EXPECT_NE(&again, first);
    EXPECT_EQ(again.mUsed, 0);
    // The new record starts with one use instead of copying the 2 set on the spent one, but takes
    // its place from it: 600 + 2 = 602.
    EXPECT_EQ(again.mMaxUses, 1);
    EXPECT_EQ(again.mTargetX, 500);
    EXPECT_EQ(again.mTargetY, 602);
    EXPECT_EQ(first->mUsed, 2);

    auto before = game.player.mItems.size();
    EXPECT_FALSE(game.player.GiveItem("NOTHING"));
    EXPECT_EQ(game.player.mItems.size(), before);
}

TEST(GiveItem, TheInventoryScrollsToTheNewItem)
{
    InventoryGame game;
    ScreenSelect& screen = *game.player.mScreenSelect;
    // Three slots visible.
    screen.mSlotWidth = 200;
    game.player.GiveItem("APPLE");
    game.player.GiveItem("KEY");
    // Two held items plus one counted twice make 3, which just fits the three slots.
    EXPECT_EQ(screen.mInventoryPos, 0);
    // Counted at its old place and at the end: 3 held + 1 for the new one's twin, 3 visible.
    game.player.GiveItem("BOOK");
    EXPECT_EQ(screen.mInventoryPos, 1);
    // A grouped item: 2 + the held records before its group's first (none), one visible.
    game.player.FindRecord("INIT", nullptr)->mGroup = 7;
    game.player.FindRecord("APPLE", nullptr)->mGroup = 7;
    screen.mSlotWidth = 620;
    game.player.GiveItem("INIT");
    // APPLE was given first, so no held record precedes the group: 2 + 0 - 1 visible = 1.
    EXPECT_EQ(screen.mInventoryPos, 1);
}
