// The guide button lies outside a framed close-up's frame, above the bottom band: a press on it
// opens the guide and leaves the player where they were, in the desk as in the credits (left, they
// would stand in the garden, where the gate plays the ending again).
#include "DemoGame.h"

#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using DemoGameTest::DemoGame;

class DemoGameGuideInCloseUp : public testing::TestWithParam<const char*>
{
};

TEST_P(DemoGameGuideInCloseUp, APressOnTheGuideOpensItAndTheCloseUpStays)
{
    const std::string closeUp = GetParam();
    DemoGame game;
    game.PassTheIntro();
    game.Enter(closeUp.c_str());
    ASSERT_EQ(game.ActiveScreen(), closeUp);
    Tesk::ScreenSelect& screens = game.Screens();
    game.player->fShowHelp = 0;
    const int x = static_cast<int>(screens.mGuide->mX);
    const int y = static_cast<int>(screens.mGuide->mY);
    screens.MouseMove(x, y);
    ASSERT_TRUE(screens.mOverGuide) << "no guide button at " << x << "," << y;
    screens.MouseDown(x, y, 1);
    screens.MouseUp(x, y, 1);
    EXPECT_EQ(game.services->mGuidesOpened, 1);
    for (int frame = 0; frame < 300; ++frame)
    {
        game.DrawFrame();
        game.player->Update(1.0f);
    }
    EXPECT_EQ(game.ActiveScreen(), closeUp);
}

INSTANTIATE_TEST_SUITE_P(CloseUps, DemoGameGuideInCloseUp, testing::Values("DESK", "CREDITS"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
