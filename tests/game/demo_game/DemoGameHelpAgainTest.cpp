// A tutorial help shown again, when its close-up is left and entered again before it is done
// with, stands where it stood the first time: the desk's help, left without the key and entered
// again, still points at the key. The frames are written under the test output folder
// (demo-game-help-again/).
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kHelpAgainShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-help-again";

struct HelpPlaced
{
    float arrowX, arrowY, tipX, tipY;
};

// Where the help's arrow and text are drawn on the screen, after a frame has drawn them.
HelpPlaced HelpPlace(DemoGame& game)
{
    KivFile& tips = *game.Screens().mTipScene;
    const SceneObject& arrow = *tips.FindObject("ARROW");
    const SceneObject& tip = *tips.FindObject("TIP");
    const float x = static_cast<float>(tips.mOriginX);
    const float y = static_cast<float>(tips.mOriginY);
    return {arrow.mX + x + tips.GetLayerOffset(arrow.mLayer), arrow.mY + y,
            tip.mX + x + tips.GetLayerOffset(tip.mLayer), tip.mY + y};
}

bool HelpShown(DemoGame& game, int help)
{
    const SceneObject* tip = game.Screens().mTipScene->FindObject("TIP");
    return tip != nullptr && !tip->mHidden && static_cast<int>(tip->mSparklePhase) == help;
}

TEST(DemoGameHelpAgain, TheDesksHelpShownAgainStandsWhereItStoodFirst)
{
    std::filesystem::create_directories(kHelpAgainShots);
    DemoGame game;
    game.PassTheIntro();
    ASSERT_TRUE(game.Run("HALL", "INIT", "SHOW_TUTORIAL"));
    ASSERT_TRUE(game.Run("HALL", "DESK", "CLICK"));
    game.Settle("DESK");
    ASSERT_EQ(game.ActiveScreen(), "DESK");
    ASSERT_TRUE(HelpShown(game, 2));
    MemoryImage first = game.DrawFrame();
    EXPECT_TRUE(DemoGameTest::WriteShot(first, kHelpAgainShots + "/first.png"));
    const HelpPlaced before = HelpPlace(game);

    // The key's place on the screen: the help's arrow lies left of it, pointing at it.
    KivFile& desk = *game.Screen("DESK").mScene;
    const SceneObject& key = *desk.FindObject("KEY");
    const float keyX = key.mX + static_cast<float>(desk.mOriginX);
    const float keyY = key.mY + static_cast<float>(desk.mOriginY);
    EXPECT_LT(before.arrowX, keyX);
    EXPECT_GT(before.arrowX, keyX - 200);
    EXPECT_NEAR(before.arrowY, keyY, 40);

    // Left without the key, and entered again.
    ASSERT_TRUE(game.Run("DESK", "NAV_BACK", "CLICK"));
    game.Settle("HALL");
    ASSERT_EQ(game.ActiveScreen(), "HALL");
    ASSERT_TRUE(game.Run("HALL", "DESK", "CLICK"));
    game.Settle("DESK");
    ASSERT_EQ(game.ActiveScreen(), "DESK");
    ASSERT_TRUE(HelpShown(game, 2));
    MemoryImage again = game.DrawFrame();
    EXPECT_TRUE(DemoGameTest::WriteShot(again, kHelpAgainShots + "/again.png"));
    const HelpPlaced after = HelpPlace(game);
    EXPECT_FLOAT_EQ(after.arrowX, before.arrowX);
    EXPECT_FLOAT_EQ(after.arrowY, before.arrowY);
    EXPECT_FLOAT_EQ(after.tipX, before.tipX);
    EXPECT_FLOAT_EQ(after.tipY, before.tipY);
}

} // namespace
