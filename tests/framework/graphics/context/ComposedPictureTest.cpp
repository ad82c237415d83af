/*
 * Draws one small scene with many kinds of Graphics calls and compares it, pixel by pixel, with a
 * stored PNG. ComposePicture builds the canvas and its source images in code and returns the
 * finished pixels. The calls share one Graphics object, so colour, translation, tint and filter
 * settings carry over from one to the next, and reordering them changes the picture.
 */
#include "Graphics.h"
#include "ImageHelpers.h"
#include "MemoryImage.h"
#include "Point.h"
#include "StoredPicture.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::MemoryImage;
using Tesk::Point;
using Tesk::Rect;
using namespace TeskTest;

namespace
{

constexpr int kWidth = 128;
constexpr int kHeight = 96;

// A small picture through every kind of Graphics drawing.
std::vector<std::uint32_t> ComposePicture()
{
    auto canvas = MakeFilled(kWidth, kHeight, 0xFF202830);
    // The one-pixel edge is half transparent and the inside opaque, so both blending paths are
    // used. The colour changes with x and y, which makes a shifted or flipped sprite visible; the
    // largest values, 15 * 16 = 240 and 11 * 20 = 220, still fit a byte.
    auto sprite = MakeImage(16, 12, [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == 15 || y == 11;
        const std::uint32_t a = edge ? 0x80 : 0xFF;
        return a << 24 | static_cast<std::uint32_t>(x * 16) << 16 | static_cast<std::uint32_t>(y * 20) << 8 |
               0x60;
    });
    // Three equal thirds of 3 pixels, as the nine-slice draw needs. The chequered centre shows a
    // tile that is misplaced by one pixel.
    auto frame = MakeImage(9, 9, [](int x, int y) {
        const bool border = x < 3 || y < 3 || x > 5 || y > 5;
        return border ? 0xFFE0C040u : ((x + y) % 2 ? 0xFF305070u : 0xFF407090u);
    });

    Graphics g(canvas.get());
    g.SetColor(Color(60, 70, 90));
    g.FillRect(0, 0, kWidth, 20);
    g.SetColor(Color(250, 250, 250, 140));
    g.DrawRect(2, 2, 40, 14);
    g.SetColor(Color(255, 80, 40));
    g.DrawLine(0, 95, 127, 30);
    g.DrawLineAA(0, 60, 60, 95);

    g.SetColor(Color(90, 200, 120, 200));
    const Point star[] = {{10, 24}, {16, 38}, {30, 40}, {18, 46}, {22, 60},
                          {10, 50}, {-2, 60}, {2, 46},  {-8, 40}, {6, 38}};
    // The translations below add up, to 38.5 and 3.25 for the second star. PopState undoes them,
    // so the images after it use plain canvas coordinates.
    g.PushState();
    g.Translate(12, 0);
    g.FillPolygon(star, 10, false);
    g.TranslateF(26.5f, 3.25f);
    g.SetColor(Color(240, 220, 60));
    g.FillPolygonAA(star, 10, false);
    g.PopState();

    g.DrawImage(sprite.get(), 70, 4);
    g.DrawImageF(sprite.get(), 88.5f, 4.25f);
    g.DrawImageMirror(sprite.get(), 106, 4, true);
    g.DrawImageRotated(sprite.get(), 72, 26, 0.6);
    g.SetTintImages(true);
    g.SetColor(Color(255, 160, 160, 220));
    g.DrawImageRotatedF(sprite.get(), 96.0f, 24.0f, -2.2, 4.0f, 3.0f);
    // Tinting is switched off again, otherwise the current colour would also affect the images
    // below.
    g.SetTintImages(false);
    g.DrawImageStretched(sprite.get(), 60, 50, 37, 21);
    g.SetFastStretch(true);
    g.DrawImageStretched(sprite.get(), 100, 48, 25, 30);
    g.SetFastStretch(false);
    g.DrawImageStretched(sprite.get(), Rect(100, 80, 9, 7), Rect(2, 2, 12, 8));
    // With 3-pixel corners the middle is 20 by 21, so tiles fit exactly in height while the last
    // one across is cut to 2 pixels.
    g.DrawNineSlice(Rect(30, 66, 26, 27), frame.get());

    Tesk::Transform2D m;
    m.Scale(1.5f, 0.8f);
    m.RotateRad(0.4f);
    // The filter stays on from here, which affects no other draw because this one is last.
    g.SetLinearFilter(true);
    g.DrawImageMatrix(sprite.get(), m, 114.0f, 70.0f);
    return Pixels(*canvas);
}

} // namespace

TEST(ComposedPicture, MatchesTheStoredPicture)
{
    EXPECT_TRUE(MatchesStoredPicture(ComposePicture(), kWidth, kHeight, "graphics_context_composed.png"));
}

// Two runs in one process must agree, so no state may leak from the first drawing into the second.
TEST(ComposedPicture, DrawingIsRepeatable)
{
    EXPECT_EQ(ComposePicture(), ComposePicture());
}
