// The band a tip is written in at the top of the gallery leaves its first row of doors whole, for
// every tip the gallery gives as it is entered (each shown is written as PNG under the test output
// folder).
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

std::vector<std::uint32_t> FramePixels(DemoGame& game, const std::string& shot)
{
    Tesk::MemoryImage image = game.DrawFrame();
    if (!shot.empty())
        DemoGameTest::WriteShot(image, std::string(TESK_TEST_OUTPUT_DIR) + "/" + shot);
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits,
                                      bits + static_cast<std::size_t>(image.GetWidth()) * image.GetHeight());
}

TEST(DemoGameGalleryBand, EveryTipOfTheGalleryLeavesItsFirstRowOfDoorsWhole)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    Tesk::ScreenSelect& screens = game.Screens();
    const Tesk::KivFile& gallery = *game.Screen("GALLERY").mScene;

    // The doors' tops: a door is the object named like a close-up's screen.
    int doorsTop = game.app->mHeight;
    for (const std::string& name : DemoGame::CloseUpList())
    {
        const Tesk::SceneObject* door = gallery.FindObject(name.c_str());
        ASSERT_NE(door, nullptr) << name;
        doorsTop = std::min(doorsTop, static_cast<int>(door->mY) + gallery.mOriginY -
                                          gallery.GetFrameHeight(door->mFrame) / 2);
    }
    ASSERT_GT(doorsTop, 0);

    const int width = game.app->mWidth;
    screens.mTipTime = 0;
    const std::vector<std::uint32_t> bare = FramePixels(game, "");
    for (const char* id : {"GALLERY_TIP", "PUZZLE_SKIPPED_TIP", "BOMB_STOPPED_TIP"})
    {
        screens.mTipText = game.app->GetString(id);
        ASSERT_FALSE(screens.mTipText.empty()) << id;
        screens.mTipTime = 5;
        const std::vector<std::uint32_t> told =
            FramePixels(game, "gallery-" + DemoGameTest::InCase(id, false) + ".png");
        int bandBottom = -1;
        for (std::size_t i = 0; i < told.size(); ++i)
            if (told[i] != bare[i])
                bandBottom = std::max(bandBottom, static_cast<int>(i / static_cast<std::size_t>(width)));
        ASSERT_GE(bandBottom, 0) << id << " is not shown";
        EXPECT_LT(bandBottom, doorsTop) << id << ": the band reaches down to row " << bandBottom
                                        << " over the doors, whose tops are at row " << doorsTop;
        screens.mTipTime = 0;
    }
}

} // namespace
