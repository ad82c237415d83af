/*
 * Script steps that handle inventory records are run here and the changed records, pointer and
 * queues are checked. Records come from two places: AddGlobal puts them straight into the player's
 * item list, while the fixture's AddItem makes the record that a step list runs for. The two meet
 * by name, so a step run for one record can change others. The pointer state sits in
 * mScreenSelect, where mHeldItem changes what USE and CURSORANG act on.
 */
#include "DirectorFixtures.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::OneScreenGame;

namespace
{

// The player's list owns the record. The returned pointer stays valid when the list grows, because
// the list holds unique_ptrs and the record itself doesn't move.
ScriptRecord* AddGlobal(Player& player, const std::string& name, int used = -1, int maxUses = 1)
{
    auto record = std::make_unique<ScriptRecord>();
    record->mName = name;
    record->mUsed = used;
    record->mMaxUses = maxUses;
    player.mItems.push_back(std::move(record));
    return player.mItems.back().get();
}

} // namespace

TEST(InventorySteps, StepsThatNeedARecordDoNothingWithoutOne)
{
    OneScreenGame game({"DOOR"});
    ScriptRecord* key = AddGlobal(game.player, "KEY", 0);
    EXPECT_TRUE(game.Run("USE=3 GROUP=2 CURSORANG=45"));
    EXPECT_EQ(key->mMaxUses, 1);
    EXPECT_EQ(key->mGroup, 0);
    // A KEY exists, yet a count of 1 fails, since without a record there is no name to count by.
    EXPECT_FALSE(game.player.ExecuteStep(IFCOUNT, "1", nullptr, nullptr, nullptr, false));
    // CURSORANG with a held item that carries no pointer object.
    game.player.mScreenSelect->mHeldItem = key;
    EXPECT_TRUE(game.Run("CURSORANG=45"));
}

TEST(InventorySteps, UseGroupAndCountWorkOnTheRecordsName)
{
    OneScreenGame game({"KEY"});
    ScriptRecord* first = AddGlobal(game.player, "KEY", 0);
    ScriptRecord* second = AddGlobal(game.player, "KEY", 0);
    ScriptRecord* other = AddGlobal(game.player, "key", 0);
    ScriptRecord* own = game.AddItem("KEY");
    EXPECT_TRUE(game.player.ExecuteStep(IFCOUNT, "2", nullptr, nullptr, own, false));
    // USE writes 3 to both records named exactly KEY and skips the lower-case one, while GROUP
    // changes the running record itself.
    game.Run("USE=3 GROUP=5", own);
    EXPECT_EQ(first->mMaxUses, 3);
    EXPECT_EQ(second->mMaxUses, 3);
    EXPECT_EQ(other->mMaxUses, 1);
    EXPECT_EQ(own->mGroup, 5);
    // Without a number USE adds one to the current value, 3 + 1 = 4.
    game.Run("USE", own);
    EXPECT_EQ(first->mMaxUses, 4);
    // With an item on the pointer, USE adds a use to it.
    game.player.mScreenSelect->mHeldItem = other;
    // The 9 is ignored while an item is held: its limit goes from 1 to 2, and the KEY records stay
    // at 4.
    game.Run("USE=9", own);
    EXPECT_EQ(other->mMaxUses, 2);
    EXPECT_EQ(first->mMaxUses, 4);
}

TEST(InventorySteps, RemoveUsesUpWhatWasInTheInventory)
{
    OneScreenGame game({"DOOR"});
    ScriptRecord* held = AddGlobal(game.player, "KEY", 0, 2);
    ScriptRecord* never = AddGlobal(game.player, "key", -1);
    game.player.mScreenSelect->mHeldItem = held;
    EXPECT_FALSE(game.player.ExecuteStep(IFUSED, "KEY", nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(game.player.ExecuteStep(IFHAVE, "key", nullptr, nullptr, nullptr, false));
    // REMOVE ignores case, so Key reaches the held KEY and raises mUsed from 0 to its limit of 2.
    // The record at -1 is left alone. IFUSED does respect case, which is why KEY and key differ
    // below.
    game.Run("REMOVE=Key");
    EXPECT_EQ(game.player.mScreenSelect->mHeldItem, nullptr);
    EXPECT_EQ(held->mUsed, 2);
    EXPECT_EQ(never->mUsed, -1);
    EXPECT_TRUE(game.player.ExecuteStep(IFUSED, "KEY", nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(game.player.ExecuteStep(IFUSED, "key", nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(game.player.ExecuteStep(IFNOTHAVE, "KEY", nullptr, nullptr, nullptr, false));
}

TEST(InventorySteps, CursorPicksUpASceneObjectOrDropsTheItem)
{
    OneScreenGame game({"ROPE", "ROPE_SHADOW"});
    game.Object("ROPE")->mShadow = game.Object("ROPE_SHADOW");
    ScriptRecord* rope = game.AddItem("ROPE");
    game.Run("CURSOR=ROPE", rope);
    ScreenSelect& screen = *game.player.mScreenSelect;
    EXPECT_EQ(screen.mHeldItem, rope);
    EXPECT_EQ(rope->mCursorObject, game.Object("ROPE"));
    EXPECT_EQ(game.Object("ROPE_SHADOW")->mHidden, 1);
    game.Run("CURSORANG=30", rope);
    EXPECT_FLOAT_EQ(game.Object("ROPE")->mRotation, 30);

    // A pointer name the cursor scene lacks drops the held item, which goes back home.
    rope->mSwing = true;
    // Swing and delay are set beforehand so that their reset by the drop can be seen.
    screen.mHeldDelay = 3;
    game.Run("CURSOR=HAND", rope);
    EXPECT_EQ(screen.mHeldItem, nullptr);
    EXPECT_FALSE(rope->mSwing);
    EXPECT_EQ(screen.mHeldDelay, 0);
    EXPECT_EQ(game.Object("ROPE")->mRotation, 0);
    EXPECT_EQ(game.Object("ROPE_SHADOW")->mHidden, 0);
}

TEST(InventorySteps, AddOfAnUnknownNameQueuesAndShowsNothing)
{
    OneScreenGame game({"DOOR"});
    game.services.mStrings["ALLCLUESFOUND"] = "%s";
    game.Run("ADD=GHOST");
    EXPECT_TRUE(game.player.mSpawnLater.empty());
    EXPECT_EQ(game.player.mScreenSelect->mBoxUp, 0);
    // Without the text, nothing shows even with an item queued.
    game.services.mStrings.clear();
    AddGlobal(game.player, "KEY");
    // A repeated name is queued twice, in order, with no merging.
    game.Run("ADD=KEY ADD=KEY");
    EXPECT_EQ(game.player.mSpawnLater, (std::vector<std::string>{"KEY", "KEY"}));
    EXPECT_EQ(game.player.mScreenSelect->mBoxUp, 0);
}
