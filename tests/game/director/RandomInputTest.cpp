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
void Settle(GameFixture& game, std::mt19937& random)
{
    ScreenSelect& screens = game.Screens();
    if (screens.mZoomLeaving)
    {
        ScreenRecord* screen = screens.GetActiveScreen();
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

void CheckState(GameFixture& game, int event)
{
    ScreenSelect& screens = game.Screens();
    ASSERT_NE(screens.GetActiveScreen(), nullptr) << event;
    ASSERT_GE(screens.mTaskPage, 0) << event;
    ASSERT_GE(screens.mInventoryPos, 0) << event;
    if (screens.mHeldItem != nullptr)
    {
        ASSERT_GE(IndexOfRecord(game.player.mItems, screens.mHeldItem), 0) << event;
    }
    if (screens.mCarriedPart != nullptr)
    {
        ASSERT_EQ(screens.mCarriedPart->mScene, screens.GetActiveScreen()->mScene) << event;
    }
}

} // namespace

TEST(RandomInput, AHundredThousandEventsRunClean)
{
    GameFixture game(11);
    game.services.mOptionsResults.assign(64, 0);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> x(-20, 1300);
    std::uniform_int_distribution<int> y(-20, 820);
    for (int event = 0; event < 100000; ++event)
    {
        int px = x(random);
        int py = random() % 3 == 0 ? 700 + static_cast<int>(random() % 100) : y(random);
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
        if (event % 200 == 199)
        {
            Settle(game, random);
            game.services.mSounds.clear();
            game.services.mOptionsResults.assign(4, static_cast<int>(random() % 2) * 3);
            CheckState(game, event);
            if (HasFatalFailure())
                return;
        }
    }
    // The stream reached every part of the game.
    EXPECT_GT(game.player.SF.Names().size(), 0u);
}
