// The locked garden door tells the player what is true: without the key, that one is to be found;
// with the key in the inventory (a help bubble may have taken the press on it), how to use it.
#include "DemoGame.h"

#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using DemoGameTest::DemoGame;

TEST(DemoGameGardenDoor, TheLockedDoorsWordsFitWhatThePlayerHolds)
{
    struct Case
    {
        const char* name;
        bool holdsKey;
        const char* tip;
    };
    const Case cases[] = {{"no key yet", false, "GARDEN_LOCKED"},
                          {"the key in the inventory", true, "GARDEN_LOCKED_KEY"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DemoGame game;
        game.PassTheIntro();
        game.Enter("HALL");
        if (c.holdsKey)
        {
            ASSERT_TRUE(game.player->GiveItem("KEY"));
        }
        ASSERT_TRUE(game.Run("HALL", "GARDEN_DOOR", "CLICK"));
        const std::string expected = game.app->GetString(c.tip);
        ASSERT_FALSE(expected.empty());
        ASSERT_GT(game.Screens().mTipTime, 0);
        EXPECT_EQ(game.Screens().mTipText, expected);
        EXPECT_FALSE(game.player->SF.IsSet("GARDEN_OPEN"));
    }
}

} // namespace
