/*
 * Sends mouse clicks into a small game and checks what they do to held items, scene objects,
 * screens and the dialog box. The outcome is read from two places: script flags in player.SF,
 * which show the handlers that ran, and the state of ScreenSelect, such as mHeldItem and
 * mActiveScreen. Give leaves an item in the strip for a click to pick up, while Hold puts it
 * straight on the pointer. A flag stays set once a script has set it, so a test that expects it
 * unset checks that first or builds a second fixture.
 */
#include "GameFixture.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;
using DirectorTest::ScreenPoint;
using DirectorTest::TransparentPoint;

namespace
{

// A point of the hall far from every object.
constexpr ScreenPoint kNothing{640, 100};

} // namespace

TEST(SceneClick, AnItemPickedFromTheStripOpensTheChest)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScriptRecord* key = game.Give("KEY", 300, 770);
    game.Click({300, 770});
    // Stops here if the pick-up failed, since the later checks presume that the second click is
    // made with the KEY in hand.
    ASSERT_EQ(screens.mHeldItem, key);
    // The pointer picture follows the pointer; here it rests on the chest.
    ScreenPoint chest = OpaquePoint(*game.Object("HALL", "CHEST"));
    // The position is set by hand, because the click goes by where the held picture lies as well
    // as by the pointer.
    key->mCursorObject->mX = static_cast<float>(chest.x);
    key->mCursorObject->mY = static_cast<float>(chest.y);
    game.Click(chest);
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_OPENED"));
    // Using an item takes the place of the object's plain click, so the chest's own CLICK handler
    // must not run as well.
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED"));
    EXPECT_EQ(key->mUsed, 1);
    EXPECT_EQ(key->mUseTimer, 2);
    // One use spends the KEY and it leaves the pointer, unlike the OIL below, which has two.
    EXPECT_EQ(screens.mHeldItem, nullptr);
    // The clicked point is kept as the place from which an item given next starts its flight.
    EXPECT_EQ(game.player.mFlyFromX, chest.x);
}

TEST(SceneClick, AnItemWithUsesLeftStaysOnThePointerSwinging)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint door = OpaquePoint(*game.Object("HALL", "DOOR"));
    ScriptRecord* oil = game.Hold("OIL", door.x, door.y);
    // The counts below rest on this limit: the first click makes 1 of 2 uses and the OIL stays
    // held, the second reaches 2 of 2 and lets it go.
    ASSERT_EQ(oil->mMaxUses, 2);
    game.Click(door);
    EXPECT_TRUE(game.player.SF.IsSet("DOOR_OILED"));
    EXPECT_EQ(oil->mUsed, 1);
    EXPECT_EQ(screens.mHeldItem, oil);
    EXPECT_TRUE(oil->mSwing);
    EXPECT_EQ(oil->mSwingTime, 1);
    game.Click(door);
    EXPECT_EQ(oil->mUsed, 2);
    EXPECT_EQ(screens.mHeldItem, nullptr);
}

TEST(SceneClick, ARightClickOnlyGivesTheItemBack)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint chest = OpaquePoint(*game.Object("HALL", "CHEST"));
    ScriptRecord* key = game.Hold("KEY", chest.x, chest.y);
    // The pointer is on the very spot where a left click would open the chest, so the unset flags
    // show that the right button neither uses the item nor clicks the object.
    game.RightClick(chest);
    EXPECT_EQ(screens.mHeldItem, nullptr);
    EXPECT_EQ(key->mUsed, 0);
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_OPENED"));
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED"));
}

TEST(SceneClick, AClickOnNothingWithAnItemShowsANothingTip)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // Each of the three tips starts alike, so the test holds whichever of them the game shows.
    for (int i = 1; i <= 3; ++i)
        game.services.mStrings["NOTHING_" + std::to_string(i)] = "nothing " + std::to_string(i);
    ScriptRecord* key = game.Hold("KEY", kNothing.x, kNothing.y);
    game.Click(kNothing);
    // rfind with start position 0 can match at the beginning alone, which makes this a test for
    // the prefix.
    EXPECT_EQ(screens.mTipText.rfind("nothing ", 0), 0u) << screens.mTipText;
    EXPECT_TRUE(key->mSwing);
    EXPECT_EQ(screens.mHeldItem, nullptr);
    EXPECT_EQ(key->mUsed, 0);
}

TEST(SceneClick, AnItemOnAnObjectWithoutUseShowsTheTipAndGoesBack)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // With the same text under the three names, the tip can be compared exactly although the
    // choice among them is left to the game.
    game.services.mStrings["NOTHING_1"] = game.services.mStrings["NOTHING_2"] =
        game.services.mStrings["NOTHING_3"] = "no use";
    // The point lies on the DOOR, which takes the OIL but has no use for the KEY.
    ScreenPoint desk = OpaquePoint(*game.Object("HALL", "DOOR"));
    game.Hold("KEY", desk.x, desk.y);
    game.Click(desk);
    EXPECT_EQ(screens.mTipText, "no use");
    EXPECT_EQ(screens.mHeldItem, nullptr);
    // A failed use does not fall back to the door's plain click either.
    EXPECT_FALSE(game.player.SF.IsSet("DOOR_CLICKED"));
}

TEST(SceneClick, TheHeldPictureFindsObjectsBesideThePointer)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    // The key's picture, at 250 %, covers the chest's opaque half though the pointer is on
    // the chest's transparent half.
    ScreenPoint chest = TransparentPoint(*game.Object("HALL", "CHEST"));
    ScriptRecord* key = game.Hold("KEY", chest.x, chest.y);
    // A 40 pixel picture becomes 100 pixels wide at 250 %, enough to reach from the transparent
    // half over to the opaque one.
    key->mCursorObject->mScale = 250;
    game.Click(chest);
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_OPENED"));
    EXPECT_EQ(screens.mHeldItem, nullptr);
}

TEST(SceneClick, AHugeItemPictureIsTestedOnlyOnTheScreen)
{
    GameFixture game;
    ScreenPoint chest = OpaquePoint(*game.Object("HALL", "CHEST"));
    ScriptRecord* key = game.Hold("KEY", chest.x, chest.y);
    // 40 pixels at 30000 % would be a grid of 2400 x 2400 points; only the screen's count.
    key->mCursorObject->mScale = 30000;
    game.Click(chest);
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_OPENED"));
    // Far off the screen nothing can be hit: the nothing-tip path.
    key = game.Hold("KEY", -100000, -100000);
    // Even at 12000 pixels across, a picture placed at -100000 ends far to the left of and above
    // the screen. The first key was used up on the chest, so this one is held anew.
    key->mCursorObject->mScale = 30000;
    game.Click(kNothing);
    EXPECT_EQ(game.Screens().mHeldItem, nullptr);
}

TEST(SceneClick, AnItemOnAZoomObjectOpensTheCloseUpThatKnowsIt)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint drawer = OpaquePoint(*game.Object("HALL", "ZI_DRAWER"));
    ScriptRecord* coin = game.Hold("COIN", drawer.x, drawer.y);
    game.Click(drawer);
    // Opening the close-up is not a use: the COIN stays on the pointer with its count at 0, ready
    // to be used inside.
    EXPECT_EQ(screens.mActiveScreen, game.ScreenIndex("HALL_ZI_DRAWER"));
    EXPECT_EQ(screens.mHeldItem, coin);
    EXPECT_EQ(coin->mUsed, 0);

    // An item the close-up does not know stays out.
    GameFixture other;
    // The point found in the first game is used again, as both fixtures build the same hall.
    ScriptRecord* key = other.Hold("KEY", drawer.x, drawer.y);
    other.Click(drawer);
    EXPECT_EQ(other.Screens().mActiveScreen, other.ScreenIndex("HALL"));
    EXPECT_EQ(other.Screens().mHeldItem, nullptr);
    EXPECT_EQ(key->mUsed, 0);
}

TEST(SceneClick, ARefusedUseKeepsTheItemAndItsCount)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ScreenPoint chest = OpaquePoint(*game.Object("HALL", "CHEST"));
    ScriptRecord* key = game.Hold("KEY", chest.x, chest.y);
    // Two records are in play: the held item, which keeps the count, and the hall's own KEY
    // record, whose handler holds the steps run by the use. The refusal has to go into the second
    // one.
    ScriptRecord* hallKey = game.Record("HALL", "KEY");
    ASSERT_NE(hallKey, nullptr);
    // FREEZE without a time is how a script refuses the use.
    Player::ParseCommand("FREEZE", hallKey->mHandlers[0].mSteps);
    game.Click(chest);
    EXPECT_EQ(key->mUsed, 0);
    EXPECT_EQ(screens.mHeldItem, key);
    // FREEZE without a time must leave no delay behind, because a delay above 0 makes later
    // presses wait, as the "freeze" case further down shows.
    EXPECT_EQ(screens.mHeldDelay, 0);
}

TEST(SceneClick, AClickRunsTheClickHandlerOfTheObjectsRecord)
{
    GameFixture game;
    // The transparent point comes first: once the opaque click has set the flag, a wrong hit here
    // could no longer be seen.
    game.Click(TransparentPoint(*game.Object("HALL", "CHEST")));
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED"));
    game.Click(OpaquePoint(*game.Object("HALL", "CHEST")));
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_CLICKED"));
}

TEST(SceneClick, ATopRecordWinsAndAmongTopRecordsTheFirstListed)
{
    GameFixture game;
    ScreenRecord& hall = game.Screens().mScreens[0];
    SceneObject* chest = game.Object("HALL", "CHEST");
    // Appends one more CHEST record for the same object to the hall. Its CLICK handler sets a flag
    // of its own, so the flags tell which record was chosen.
    auto add = [&](const std::string& flag, bool top) {
        auto record = std::make_unique<ScriptRecord>();
        record->mName = "CHEST";
        record->mObject = chest;
        record->mTop = top;
        ScriptHandler& click = record->mHandlers.emplace_back();
        click.mName = "CLICK";
        click.mKind = ParseScriptKeyword("CLICK");
        Player::ParseCommand(("SET=" + flag).c_str(), click.mSteps);
        // The list takes over the record, and its place in the list matters, since the order of
        // the add calls below decides between the two top records.
        hall.mItems.push_back(std::move(record));
    };
    add("FIRST_TOP", true);
    add("SECOND_TOP", true);
    add("LAST_PLAIN", false);
    game.Click(OpaquePoint(*chest));
    // Comparing the whole list of names also proves that the hall's original chest record did not
    // run, as CHEST_CLICKED would appear in it.
    EXPECT_EQ(game.player.SF.Names(), std::vector<std::string>{"FIRST_TOP"});
}

TEST(SceneClick, TheBottomBandOfALocationRunsNavBack)
{
    GameFixture game;
    // Above the PANEL picture, away from the buttons and corners, within the bottom 130 rows.
    game.Click({700, 700});
    EXPECT_TRUE(game.player.SF.IsSet("WENT_BACK"));
    GameFixture higher;
    higher.Click({700, 660});
    EXPECT_FALSE(higher.player.SF.IsSet("WENT_BACK"));
}

TEST(SceneClick, AMorphingObjectCountsForAchievementTwoAndStillRunsItsClick)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    SceneObject* morph = game.Object("HALL", "EFFECT_MORPH_1");
    game.Click(OpaquePoint(*morph));
    EXPECT_TRUE(game.player.SF.IsSet("MORPH_CLICKED"));
    EXPECT_EQ(game.services.mMorphsFound, 1);
    EXPECT_NE(morph->mFlags & 0x20, 0);
    ASSERT_EQ(screens.mAchievementNotices.size(), 1u);
    EXPECT_EQ(screens.mAchievementNotices[0].mIndex, 2);
    // One click raises a notice for achievement 2 but does not grant it yet.
    EXPECT_FALSE(game.services.mAchievements[2]);
    // The last one gains it.
    morph->Hide(false);
    // The object is hidden and shown again so that the same one can be clicked a second time.
    morph->Show(false);
    game.Click(OpaquePoint(*morph));
    EXPECT_TRUE(game.services.mAchievements[2]);
}

TEST(SceneClick, PressesWaitWhileTheGameIsBusy)
{
    // Each case sets one single state that must hold presses back. The name serves the failure
    // message, and the lambdas capture nothing, so they convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*busy)(GameFixture&);
    };
    for (const Case& c : {
             Case{"clue", [](GameFixture& g) { g.Screens().mClueFlight = 1; }},
             Case{"card", [](GameFixture& g) { g.Screens().mSuspectFlip = 1; }},
             Case{"penalty", [](GameFixture& g) { g.Screens().mMissPenalty = 1; }},
             Case{"flying", [](GameFixture& g) { g.Screens().mItemsFlying = 1; }},
             Case{"black", [](GameFixture& g) { g.Screens().mBlackAlpha = 10; }},
             Case{"board", [](GameFixture& g) { g.services.mBoardFading = true; }},
             Case{"zoom", [](GameFixture& g) { g.Screens().mZoomLeaving = 1; }},
             Case{"freeze", [](GameFixture& g) { g.Screens().mHeldDelay = 1; }},
             Case{"dark", [](GameFixture& g) { g.player.mFadeDark = 1; }},
             Case{"pending", [](GameFixture& g) { g.Screens().mClueClickPending = 1; }},
         })
    {
        // A new game for each case keeps the busy states from adding up, so a failure points at
        // one of them.
        GameFixture game;
        c.busy(game);
        // This is the same click that sets CHEST_CLICKED in a game that is not busy, so the busy
        // state is what stops it.
        game.Click(OpaquePoint(*game.Object("HALL", "CHEST")));
        EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED")) << c.name;
    }
}

TEST(SceneClick, APressOutsideTheBoxPressesOkAndTheReleaseClosesIt)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    screens.ShowDialog("hello", 0, -1, true, false, false);
    // The rectangle is set by hand because no frame is drawn here to lay the box out. It spans 400
    // to 800 across and 200 to 500 down, so (100, 100) is outside and (600, 300) inside.
    screens.mBoxClickRect = Rect(400, 200, 400, 300);
    game.Press({100, 100});
    EXPECT_TRUE(screens.mOkPressed);
    // The press alone must not close the box; it arms the OK button and the release does the rest.
    EXPECT_TRUE(screens.mBoxUp);
    game.Release({100, 100});
    EXPECT_FALSE(screens.mBoxUp);
    EXPECT_FALSE(screens.mOkPressed);
    // Inside the box and off its OK button nothing closes it.
    screens.ShowDialog("again", 0, -1, true, false, false);
    game.Click({600, 300});
    EXPECT_TRUE(screens.mBoxUp);
    EXPECT_FALSE(game.player.SF.IsSet("CHEST_CLICKED"));
}

TEST(SceneClick, AReleaseAfterAPressOutsideTheCloseUpZoomsBack)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    game.GoTo("HALL_ZI_DRAWER");
    KivFile& scene = *screens.mScreens[2].mScene;
    // A 400 x 300 close-up picture framed in the middle of the screen.
    auto background = std::make_unique<MemoryImage>();
    background->Create(400, 300);
    scene.mBackground = std::move(background);
    scene.mImagesPending = 0;
    // A 400 pixel picture centred at 640 covers 440 to 840 across, so this click falls on it and
    // must not leave the close-up, while (100, 100) is well outside.
    game.Click({640, 320});
    EXPECT_FALSE(screens.mZoomLeaving);
    game.Click({100, 100});
    EXPECT_TRUE(screens.mZoomLeaving);
    EXPECT_TRUE(screens.mZoomingOut);
    EXPECT_FALSE(screens.mLeaveRequested);
}
