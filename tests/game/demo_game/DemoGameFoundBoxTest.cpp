// The found box of the desk's key as a player sees it, from its first frame on: one OK button, the
// one the box places under the key and labels. The frame scene's own OK pictures rest lower on the
// panel; drawn there they would be a second, blank button. The frames are written as PNG under the
// test output folder (demo-game-found-box/).
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

using DemoGameTest::DemoGame;

const std::string kShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-found-box";

// Pixels that differ between the two pictures inside the rectangle.
int Differing(Tesk::MemoryImage& a, Tesk::MemoryImage& b, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * a.GetWidth() + x;
            count += a.GetBits()[at] != b.GetBits()[at] ? 1 : 0;
        }
    return count;
}

TEST(DemoGameFoundBox, ShowsOneOkButtonFromItsFirstFrame)
{
    std::filesystem::remove_all(kShots);
    std::filesystem::create_directories(kShots);
    DemoGame game;
    game.PassTheIntro();
    game.Enter("DESK");
    ASSERT_TRUE(game.Run("DESK", "KEY", "CLICK"));
    Tesk::ScreenSelect& screens = game.Screens();
    ASSERT_TRUE(screens.mBoxUp && screens.mSpawnFrame) << "the key shows no found box";
    ASSERT_NE(screens.mFrameSmall, nullptr);
    const Tesk::KivFile& frame = *screens.mFrameSmall;
    const Tesk::SceneObject* ok = frame.FindObject("OK");
    ASSERT_NE(ok, nullptr);
    // Where the frame scene keeps its OK, on the screen.
    const int width = frame.GetFrameWidth(ok->mFrame);
    const int height = frame.GetFrameHeight(ok->mFrame);
    const int left = 640 - 512 + static_cast<int>(ok->mHomeX) - width / 2;
    const int top = static_cast<int>(ok->mHomeY) - height / 2;

    Tesk::MemoryImage first = game.DrawFrame();
    EXPECT_TRUE(DemoGameTest::WriteShot(first, kShots + "/first.png"));
    for (int update = 0; update < 40 && screens.mBoxAlpha < 1; ++update)
    {
        game.player->Update(1.0f);
        game.DrawFrame();
    }
    ASSERT_GE(screens.mBoxAlpha, 1.0f);
    Tesk::MemoryImage shown = game.DrawFrame();
    EXPECT_TRUE(DemoGameTest::WriteShot(shown, kShots + "/shown.png"));
    // The box's own button stands above the resting place.
    const int clear = std::max(top, static_cast<int>(screens.mOk->mY) + height / 2);
    ASSERT_LT(clear, top + height) << "the box's button covers the resting place";

    // The same box without its button: over the resting place, below the box's button, the
    // frame's panel alone shows, on the first frame as on the faded-in one.
    screens.mBoxHasOk = 0;
    Tesk::MemoryImage without = game.DrawFrame();
    screens.mBoxHasOk = 1;
    EXPECT_EQ(Differing(first, without, left, clear, width, top + height - clear), 0)
        << "a second OK plate shows at the frame's resting place on the box's first frame";
    EXPECT_EQ(Differing(shown, without, left, clear, width, top + height - clear), 0)
        << "a second OK plate shows at the frame's resting place once the box has faded in";
}

} // namespace
