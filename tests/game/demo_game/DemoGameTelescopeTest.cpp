// The telescope close-up as the player solves it: held arrows pan the sky, and at the update the
// puzzle reports its end the comet's head shows in the view, near the eyepiece at its middle. The
// view at that moment is written as PNG under the test output folder.
#include "DemoGame.h"

#include "Graphics.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using DemoGameTest::DemoGame;

// The comet's head is a white disc 18 pixels across; the stars are lone pixels.
bool IsHead(std::uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) >= 200 && (pixel >> 8 & 0xFF) >= 210 && (pixel & 0xFF) >= 230;
}

// The centre of the first 7 x 7 block of head pixels in the rectangle, or false when none.
bool FindHead(Tesk::MemoryImage& image, int left, int top, int width, int height, int& hx, int& hy)
{
    const std::uint32_t* bits = image.GetBits();
    const int stride = image.GetWidth();
    for (int y = top + 3; y < top + height - 3; ++y)
        for (int x = left + 3; x < left + width - 3; ++x)
        {
            bool all = true;
            for (int dy = -3; dy <= 3 && all; ++dy)
                for (int dx = -3; dx <= 3 && all; ++dx)
                    all = IsHead(bits[(y + dy) * stride + x + dx]);
            if (all)
            {
                hx = x;
                hy = y;
                return true;
            }
        }
    return false;
}

TEST(TelescopeSolved, TheCometShowsInTheEyepieceWhenItSolves)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_TELESCOPE");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_TELESCOPE");
    Tesk::KivFile& scene = *game.Screen("PUZZLE_TELESCOPE").mScene;
    const Tesk::SceneObject* wall = scene.FindObject("WALL");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->mImage, nullptr);

    // Left across the sky, then up, until it solves; the view is drawn at that update.
    Tesk::MemoryImage view;
    bool solved = false;
    for (const char* arrow : {"LU", "UU"})
    {
        const Tesk::SceneObject* button = scene.FindObject(arrow);
        ASSERT_NE(button, nullptr) << arrow;
        const int x = scene.mOriginX + static_cast<int>(button->mX);
        const int y = scene.mOriginY + static_cast<int>(button->mY);
        game.Screens().MouseMove(x, y);
        game.Screens().MouseDown(x, y, 1);
        const bool across = arrow[0] == 'L';
        for (int update = 0; update < 1000 && !solved && (!across || wall->mX < 950); ++update)
        {
            game.player->Update(1.0f);
            solved = game.player->SF.IsSet("TELESCOPE_DONE");
        }
        if (solved)
        {
            view.Create(1280, 800);
            Tesk::Graphics g(&view);
            g.SetColor(Tesk::Color(0, 0, 0));
            g.FillRect(0, 0, 1280, 800);
            scene.Draw(&g, 0);
        }
        game.Screens().MouseUp(x, y, 1);
    }
    ASSERT_TRUE(solved) << "the telescope never solved; the view stands at " << wall->mX << "," << wall->mY;
    DemoGameTest::WriteShot(view, std::string(TESK_TEST_OUTPUT_DIR) + "/telescope-solved.png");

    int hx = 0;
    int hy = 0;
    ASSERT_TRUE(FindHead(view, scene.mOriginX, scene.mOriginY, 640, 480, hx, hy))
        << "no comet in the view when it solved (the view at " << wall->mX << "," << wall->mY << ")";
    const double fromMiddle = std::hypot(hx - (scene.mOriginX + 320), hy - (scene.mOriginY + 240));
    EXPECT_LT(fromMiddle, 110) << "the comet's head at " << hx << "," << hy;
}

} // namespace
