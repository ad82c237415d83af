// The hall's portrait tells the player who the lady is: its message stands on a box of its own, so
// that nearly every pixel where the message lies differs from the picture without it, not just the
// letters and the button drawn over the wall.
#include "DemoGame.h"

#include "MemoryImage.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using DemoGameTest::DemoGame;

TEST(DemoGamePortrait, ItsMessageStandsOnABox)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("HALL");
    ASSERT_TRUE(game.Run("HALL", "PORTRAIT", "CLICK"));
    Tesk::ScreenSelect& screens = game.Screens();
    for (int frame = 0; frame < 200 && !(screens.mBoxUp && screens.mBoxAlpha >= 1); ++frame)
    {
        game.DrawFrame();
        game.player->Update(1.0f);
    }
    ASSERT_TRUE(screens.mBoxUp) << "the portrait shows no message";
    ASSERT_GE(screens.mBoxAlpha, 1.0f);

    Tesk::MemoryImage with = game.DrawFrame();
    const Tesk::Rect box = screens.mBoxClickRect;
    screens.mBoxUp = 0;
    screens.mBoxAlpha = 0;
    Tesk::MemoryImage without = game.DrawFrame();
    screens.mBoxUp = 1;
    screens.mBoxAlpha = 1;

    const int left = std::max(box.mX, 0), right = std::min(box.mX + box.mWidth, with.GetWidth());
    const int top = std::max(box.mY, 0), bottom = std::min(box.mY + box.mHeight, with.GetHeight());
    ASSERT_TRUE(left < right && top < bottom);
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * with.GetWidth() + x;
            changed += with.GetBits()[at] != without.GetBits()[at] ? 1 : 0;
        }
    EXPECT_GT(changed, (right - left) * (bottom - top) * 9 / 10)
        << changed << " of " << (right - left) * (bottom - top) << " pixels of the message's box differ";
}

} // namespace
