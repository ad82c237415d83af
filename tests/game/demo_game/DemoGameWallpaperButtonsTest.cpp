// The extras window's wallpaper buttons show the wallpapers they set: each button's picture is the
// wallpaper made small (each of its pixels near the mean of the part of the wallpaper it stands
// for), shaded as a picture is rather than one flat colour.
#include "DemoGame.h"

#include "ImageLib.h"
#include "ImageLibImage.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{

using DemoGameTest::DemoGame;

int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

TEST(DemoGameWallpaperButtons, EachButtonShowsItsWallpaperMadeSmall)
{
    DemoGame game;
    Tesk::KivFile scene(game.app.get(), "extra", true);
    ASSERT_TRUE(scene.mLoaded);
    ASSERT_NE(scene.mSheet, nullptr);
    const Tesk::ScenePixels sheet = Tesk::ScenePixels::Of(scene.mSheet.get());
    for (int n = 1; n <= 4; ++n)
    {
        const std::string name = "WP" + std::to_string(n);
        const Tesk::SceneObject* button = scene.FindObject(name.c_str());
        ASSERT_NE(button, nullptr) << name;
        const Tesk::FrameRect* rect = scene.GetFrameRect(button->mFrame);
        const int w = scene.GetFrameWidth(button->mFrame);
        const int h = scene.GetFrameHeight(button->mFrame);
        std::unique_ptr<Tesk::ImageLib::Image> wallpaper(
            Tesk::ImageLib::ReadJPEG("Wallpapers/Velmoor_WP_" + std::to_string(n) + "_1280x800.JPG"));
        ASSERT_NE(wallpaper, nullptr) << name;
        const int W = wallpaper->GetWidth();
        const int H = wallpaper->GetHeight();
        std::set<std::uint32_t> colours;
        double difference = 0;
        int compared = 0;
        // The button's edge is left out: a fine frame may be drawn round the picture.
        for (int y = 4; y < h - 4; ++y)
            for (int x = 4; x < w - 4; ++x)
            {
                const std::uint32_t shown =
                    sheet.bits[static_cast<std::size_t>(rect->y1 + y) * sheet.width + rect->x1 + x];
                colours.insert(shown & 0xFFFFFFu);
                const int x0 = x * W / w, x1 = (x + 1) * W / w;
                const int y0 = y * H / h, y1 = (y + 1) * H / h;
                for (int shift : {16, 8, 0})
                {
                    long sum = 0;
                    for (int sy = y0; sy < y1; ++sy)
                        for (int sx = x0; sx < x1; ++sx)
                            sum +=
                                Channel(wallpaper->GetBits()[static_cast<std::size_t>(sy) * W + sx], shift);
                    const double mean = static_cast<double>(sum) / ((x1 - x0) * (y1 - y0));
                    difference += std::abs(Channel(shown, shift) - mean);
                }
                ++compared;
            }
        ASSERT_GT(compared, 0);
        EXPECT_LT(difference / (3.0 * compared), 12.0) << name << " is not its wallpaper made small";
        EXPECT_GE(colours.size(), 64u) << name << " is a flat colour";
    }
}

} // namespace
