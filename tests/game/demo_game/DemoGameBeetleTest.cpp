// The beetle close-up as the demo builds it: a table behind the whole screen, so the close-up is
// not framed and its pieces keep the places the puzzle gives them, and pieces that are the
// finished picture cut up, so that putting them together shows it.
#include "DemoGame.h"

#include "Image.h"
#include "KivFile.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace
{

using DemoGameTest::DemoGame;

// Loads the close-up's scene beside a running demo game. The scene uses the game's application, so
// the game is declared first: it is then built before the scene and destroyed after it.
class BeetleCloseUp : public testing::Test
{
protected:
    DemoGame mGame;
    Tesk::KivFile mScene{mGame.app.get(), "puzzle_beetle", true};

    // Reads one pixel of the object's frame, with x and y counted from the frame's corner in the
    // shared sheet. For a frame at (100, 50) in a sheet 512 wide, pixel (3, 2) is entry 52 x 512 +
    // 103 = 26727. There is no range check, so the caller must stay inside the frame.
    std::uint32_t Pixel(const Tesk::SceneObject& object, int x, int y)
    {
        const Tesk::ScenePixels sheet = Tesk::ScenePixels::Of(mScene.mSheet.get());
        const Tesk::FrameRect* rect = mScene.GetFrameRect(object.mFrame);
        return sheet.bits[static_cast<std::size_t>(rect->y1 + y) * static_cast<std::size_t>(sheet.width) +
                          static_cast<std::size_t>(rect->x1 + x)];
    }
};

TEST_F(BeetleCloseUp, TheTableFillsTheScreen)
{
    ASSERT_TRUE(mScene.mLoaded);
    ASSERT_NE(mScene.mBackground, nullptr);
    EXPECT_EQ(mScene.mBackground->GetWidth(), mGame.app->mWidth);
    EXPECT_EQ(mScene.mBackground->GetHeight(), mGame.app->mHeight);
}

TEST_F(BeetleCloseUp, EachPieceIsItsPartOfTheFinishedPicture)
{
    ASSERT_TRUE(mScene.mLoaded);
    ASSERT_NE(mScene.mSheet, nullptr);
    const Tesk::SceneObject* final = mScene.FindObject("FINAL");
    ASSERT_NE(final, nullptr);
    const int finalWidth = mScene.GetFrameWidth(final->mFrame);
    const int finalHeight = mScene.GetFrameHeight(final->mFrame);
    // Every fourth pixel each way is enough to tell a picture from a flat area. Without this
    // check, plain pieces would match a plain picture and prove nothing.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < finalHeight; y += 4)
        for (int x = 0; x < finalWidth; x += 4)
            colours.insert(Pixel(*final, x, y));
    EXPECT_GT(colours.size(), 100u) << "a picture, not a plain frame";

    int area = 0;
    for (char number = '1'; number <= '6'; ++number)
    {
        const std::string name = std::string("PIECE_") + number;
        const Tesk::SceneObject* piece = mScene.FindObject(name.c_str());
        ASSERT_NE(piece, nullptr) << name;
        const int w = mScene.GetFrameWidth(piece->mFrame);
        const int h = mScene.GetFrameHeight(piece->mFrame);
        // Home positions are treated as centres, so half the difference in size turns their
        // distance into a left edge. A piece 200 wide at 440 in a picture 600 wide at 640 gives
        // -200 + 200 = 0.
        const int left = static_cast<int>(piece->mHomeX - final->mHomeX) + (finalWidth - w) / 2;
        const int top = static_cast<int>(piece->mHomeY - final->mHomeY) + (finalHeight - h) / 2;
        // This must come before the comparison, which would otherwise read pixels outside the
        // picture's frame.
        ASSERT_TRUE(left >= 0 && top >= 0 && left + w <= finalWidth && top + h <= finalHeight) << name;
        // Differences are counted so that a bad piece gives one failure with a number, not one for
        // each pixel.
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += Pixel(*piece, x, y) != Pixel(*final, left + x, top + y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << name;
        area += w * h;
    }
    // A strip missing between the pieces makes the sum smaller than the picture, and an overlap
    // makes it larger.
    EXPECT_EQ(area, finalWidth * finalHeight) << "the pieces cover the picture";
}

} // namespace
