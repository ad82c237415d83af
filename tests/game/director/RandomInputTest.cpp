/*
 * Feeds 100,000 random mouse events to a game and checks that its state stays consistent. The
 * events go straight to the player without frame updates, so after every 200 of them
 * SettleFromRandomInput does what time would have done, CheckState tests the state, and Targets
 * lists anew what can be pressed. One seeded generator feeds both the events and the settling, so
 * an added or removed draw changes the whole stream after it.
 */
#include "GameFixture.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <random>

using namespace Tesk;
using DirectorTest::GameFixture;

namespace
{

// What the frame update would have done meanwhile: zooms end, penalties and flights run out,
// the book closes.
void SettleFromRandomInput(GameFixture& game, std::mt19937& random)
{
    ScreenSelect& screens = game.Screens();
    if (screens.mZoomLeaving)
    {
        ScreenRecord* screen = screens.GetActiveScreen();
        // A zoom that is leaving ends on the parent screen, or in the hall when the screen has no
        // parent.
        game.GoTo(screen != nullptr && !screen->mParent.empty() ? screen->mParent : "HALL");
    }
    screens.mMissPenalty = 0;
    screens.mDiaryOpen = 0;
    screens.mHeldDelay = 0;
    if (random() % 4 == 0)
        for (auto& object : screens.mTipScene->mObjects)
            object->Hide(false);
    if (random() % 8 == 0)
    {
        const char* screensByName[] = {"HALL", "STUDY", "HALL_ZI_DRAWER", "ATTIC"};
        game.GoTo(screensByName[random() % 4]);
    }
    const char* items[] = {"KEY", "OIL", "FLASHLIGHT", "COIN"};
    if (random() % 3 == 0)
        game.Give(items[random() % 4], 250 + 60 * static_cast<int>(random() % 4), 770);
    if (random() % 10 == 0)
        screens.ShowHelp(1, 400, 300, 0, -1);
    if (random() % 20 == 0)
        screens.ShowDialog("box", 0, -1, true, false, false);
}

// Where a player would press: the opaque halves of the shown screen's objects and the items
// in the strip.
std::vector<DirectorTest::ScreenPoint> Targets(GameFixture& game)
{
    std::vector<DirectorTest::ScreenPoint> targets;
    // Needs an active screen. The caller makes sure of that by running CheckState first and
    // stopping when it fails.
    for (const auto& object : game.Screens().GetActiveScreen()->mScene->mObjects)
        targets.push_back(DirectorTest::OpaquePoint(*object));
    for (const auto& item : game.player.mItems)
        if (item->mInStrip)
            targets.push_back({static_cast<int>(item->mFlyX), static_cast<int>(item->mFlyY)});
    return targets;
}

// An ASSERT leaves only the function it stands in, and that function has to return void. The test
// loop therefore asks HasFatalFailure after the call.
void CheckState(GameFixture& game, int event)
{
    ScreenSelect& screens = game.Screens();
    ASSERT_NE(screens.GetActiveScreen(), nullptr) << event;
    ASSERT_GE(screens.mTaskPage, 0) << event;
    ASSERT_GE(screens.mInventoryPos, 0) << event;
    if (screens.mHeldItem != nullptr)
    {
        // A held item has to be one of the player's items still, or the pointer would refer to
        // something the player no longer has.
        ASSERT_GE(IndexOfRecord(game.player.mItems, screens.mHeldItem), 0) << event;
    }
    if (screens.mCarriedPart != nullptr)
    {
        // A part can be carried only within its own scene, so it must not survive a change of
        // screen.
        ASSERT_EQ(screens.mCarriedPart->mScene, screens.GetActiveScreen()->mScene) << event;
    }
}

} // namespace

TEST(RandomInput, AHundredThousandEventsRunClean)
{
    GameFixture game(11);
    game.services.mOptionsResults.assign(64, 0);
    std::mt19937 random(12345);
    // The ranges begin below 0, so that points off the screen occur as well.
    std::uniform_int_distribution<int> x(-20, 1300);
    std::uniform_int_distribution<int> y(-20, 820);
    std::vector<DirectorTest::ScreenPoint> targets = Targets(game);
    for (int event = 0; event < 100000; ++event)
    {
        int px = x(random);
        // A third of these points go to y 700 to 799, where the bottom band lies and an even
        // spread would seldom land.
        int py = random() % 3 == 0 ? 700 + static_cast<int>(random() % 100) : y(random);
        if (random() % 2 == 0)
        {
            DirectorTest::ScreenPoint target = targets[random() % targets.size()];
            // Half of the events aim at a target, up to 4 pixels off each way. The cast comes
            // before the subtraction because the generator's numbers are unsigned: 0 - 4 would
            // wrap to a huge value.
            px = target.x + static_cast<int>(random() % 9) - 4;
            py = target.y + static_cast<int>(random() % 9) - 4;
        }
        // Of eight events, three are moves, two are presses, two are releases and one is a press
        // with button -1. Presses and releases are drawn apart, so they also come unpaired.
        switch (random() % 8)
        {
        case 0:
        case 1:
        case 2:
            game.player.MouseMove(px, py);
            break;
        case 3:
        case 4:
            game.player.MouseDown(px, py, 1);
            break;
        case 5:
        case 6:
            game.player.MouseUp(px, py, 1);
            break;
        default:
            game.player.MouseDown(px, py, -1);
            break;
        }
        // True for events 199, 399 and so on up to 99,999: 500 checks in all.
        if (event % 200 == 199)
        {
            SettleFromRandomInput(game, random);
            game.services.mSounds.clear();
            game.services.mOptionsResults.assign(4, static_cast<int>(random() % 2) * 3);
            CheckState(game, event);
            if (HasFatalFailure())
                return;
            // The screen or the items may have changed in the settling, so the old points no
            // longer fit.
            targets = Targets(game);
        }
    }
    // The stream reached the scene clicks, the bottom band and the items.
    for (const char* flag : {"CHEST_CLICKED", "DOOR_CLICKED", "WENT_BACK"})
        EXPECT_TRUE(game.player.SF.IsSet(flag)) << flag;
    EXPECT_TRUE(game.player.SF.IsSet("CHEST_OPENED") || game.player.SF.IsSet("DOOR_OILED"));
}
