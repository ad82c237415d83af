/*
 * Draws lines with DrawLine and DrawLineAA into small solid-coloured images and compares the
 * resulting pixels with values worked out by hand. Each test builds a Canvas, draws, then reads
 * the image back, either as the set of pixels that left the background colour or as single values.
 * The last argument of both calls is the mode: 0 blends normally and 1 adds. The values pin exact
 * rounding, so a drawing routine that is off by one in a channel fails here.
 */
#include "Color.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace Tesk;

namespace
{

using Pixel = std::pair<int, int>;

// An image filled with one colour, which is remembered so that drawn pixels can be told from
// untouched ones.
struct Canvas
{
    MemoryImage image{nullptr};
    std::uint32_t background;

    Canvas(int width, int height, std::uint32_t fill) : background(fill)
    {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), fill);
        image.SetBits(pixels.data(), width, height, false);
    }

    // Compares whole 32-bit values, alpha included, with the fill. A pixel that was drawn but
    // ended up equal to the background is therefore not reported, so tests need a line colour that
    // differs from the fill.
    std::set<Pixel> Changed()
    {
        std::set<Pixel> changed;
        const std::uint32_t* bits = image.GetBits();
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (bits[y * image.mWidth + x] != background)
                    changed.insert({x, y});
        return changed;
    }

    // Rows are stored top to bottom without padding. There is no bounds check, so the caller must
    // stay inside the image.
    std::uint32_t At(int x, int y) { return image.GetBits()[y * image.mWidth + x]; }
};

} // namespace

// The second case is the first one reversed and must give the same pixels, so the direction of
// drawing may not move a line. Ties stay on the earlier row or column: from 0,0 to 4,2 the ideal y
// at x = 1 is 0.5 and the pixel stays at y = 0. The fourth case is steep, so it takes one pixel
// per row instead of one per column.
TEST(MemoryImageLine, BresenhamPixelSets)
{
    struct Case
    {
        double x1, y1, x2, y2;
        std::set<Pixel> pixels;
    };
    const std::vector<Case> cases = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {1, 0, 0, 4, {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
        {0, 4, 5, 1, {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 1}}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(8, 8, 0xFF000000);
        canvas.image.DrawLine(c.x1, c.y1, c.x2, c.y2, &Color::White, 0);
        EXPECT_EQ(canvas.Changed(), c.pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(canvas.At(p.first, p.second), 0xFFFEFEFEu);
    }
}

// For normal blending at 2,1 the red channel is q(200) + d(0x40) = 100 + 32 = 132, green is 50 +
// 16 = 66 and blue is 0 + 8, which gives 0xFF844208. The background alpha is 0, yet the result is
// opaque.
TEST(MemoryImageLine, TranslucentNormalAndAdditiveColours)
{
    Canvas normal(6, 6, 0x00402010);
    const Color half(200, 100, 0, 128);
    normal.image.DrawLine(0, 0, 4, 2, &half, 0);
    // q = ((((c * 128 + 128) >> 8) * 255) + 127) >> 8; d term (d * 128 + 127) >> 8.
    const auto q = [](std::uint32_t c) { return ((((c * 128 + 128) >> 8) * 255) + 127) >> 8; };
    const auto d = [](std::uint32_t v) { return (v * 128 + 127) >> 8; };
    EXPECT_EQ(normal.At(2, 1),
              0xFF000000u | (q(200) + d(0x40)) << 16 | (q(100) + d(0x20)) << 8 | (q(0) + d(0x10)));

    // Additive blending scales the colour by alpha / 255 and clamps each channel. Red is 240 + 50
    // = 290, held at 255; green is 0 + 25; blue is 16 + 128 = 144.
    Canvas additive(6, 6, 0x00F00010);
    const Color c(100, 50, 255, 128);
    additive.image.DrawLine(0, 0, 4, 2, &c, 1);
    const std::uint32_t expected =
        0xFF000000u | 255u << 16 | (50u * 128 / 255) << 8 | (0x10 + 255u * 128 / 255);
    // The pixel read is the line's end point, so this also shows that the end is drawn.
    EXPECT_EQ(additive.At(4, 2), expected);
    EXPECT_EQ(additive.Changed().size(), 5u);
}

// Horizontal and vertical lines include both ends and may run backwards: 9 to 2 covers eight
// pixels, 6 to 1 covers six. An opaque colour arrives exactly, without the loss of one that sloped
// lines show, and over black both modes give the same value.
TEST(MemoryImageLine, StraightLinesAreFills)
{
    for (int mode : {0, 1})
    {
        Canvas canvas(12, 8, 0xFF000000);
        const Color c(10, 20, 30, 255);
        canvas.image.DrawLine(9, 5, 2, 5, &c, mode);
        std::set<Pixel> row;
        for (int x = 2; x <= 9; ++x)
            row.insert({x, 5});
        EXPECT_EQ(canvas.Changed(), row);
        EXPECT_EQ(canvas.At(2, 5), 0xFF0A141Eu);

        Canvas column(8, 8, 0xFF000000);
        column.image.DrawLineAA(3, 6, 3, 1, &c, mode);
        EXPECT_EQ(column.Changed().size(), 6u);
    }
}

// At slope 1 the line meets pixel centres exactly, so no neighbouring pixel may receive any
// coverage, and the pixels equal those of the plain line.
TEST(MemoryImageLine, SmoothDiagonalWrapsExactly)
{
    Canvas canvas(6, 6, 0xFF000000);
    const Color c(255, 255, 255, 255);
    canvas.image.DrawLineAA(0, 0, 4, 4, &c, 0);
    std::set<Pixel> diagonal;
    for (int i = 0; i <= 4; ++i)
        diagonal.insert({i, i});
    EXPECT_EQ(canvas.Changed(), diagonal);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(canvas.At(i, i), 0xFFFEFEFEu);
}

TEST(MemoryImageLine, SmoothShallowLineSpreadsCoverage)
{
    Canvas canvas(10, 4, 0xFF000000);
    canvas.image.DrawLineAA(0, 0, 8, 2, &Color::White, 0);
    // Slope 1/4: each step adds 0x4000; the second pixel of a column carries the fraction.
    EXPECT_EQ(canvas.At(1, 1) & 0xFF, (255u * 64) / 256);
    // One step of 0x4000 out of 0x10000 is a coverage of 64 out of 256 for the lower pixel, and
    // the upper one keeps 255 - 64 = 191. In integers that is 63 below and 190 above.
    EXPECT_EQ(canvas.At(1, 0) & 0xFF, (255u * 191) / 256);
    // The end pixel takes the last step's fraction (192 after three steps past the wrap).
    EXPECT_EQ(canvas.At(8, 2) & 0xFF, (255u * 63) / 256);
    // At x = 7 the ideal y is 1.75, so row 2 gets 192 and the value is 255 * 192 / 256 = 191.
    EXPECT_EQ(canvas.At(7, 2) & 0xFF, (255u * 192) / 256);
    // The pixel diagonally past the end must stay untouched.
    EXPECT_EQ(canvas.At(9, 3), 0xFF000000u);
}

// In mode 1 the smooth call leaves a sloped line undrawn but still draws a horizontal one, here x
// = 0 to 4 on row 2. Callers cannot expect a fallback to the plain line.
TEST(MemoryImageLine, AdditiveSmoothDrawsNothingForDiagonals)
{
    Canvas canvas(6, 6, 0xFF000000);
    canvas.image.DrawLineAA(0, 0, 4, 3, &Color::White, 1);
    EXPECT_TRUE(canvas.Changed().empty());
    canvas.image.DrawLineAA(0, 2, 4, 2, &Color::White, 1);
    EXPECT_EQ(canvas.Changed().size(), 5u);
}

// Adding 10 to 0 in each channel gives 0x0A, and the alpha becomes 0xFF although the background
// started with alpha 0.
TEST(MemoryImageLine, AdditiveLineMakesPixelsOpaque)
{
    Canvas canvas(6, 6, 0x00000000);
    const Color c(10, 10, 10, 255);
    canvas.image.DrawLine(0, 0, 5, 3, &c, 1);
    for (const Pixel& p : canvas.Changed())
        EXPECT_EQ(canvas.At(p.first, p.second), 0xFF0A0A0Au);
}

// An image whose bits were discarded keeps its pixels through a line, whether the mode draws it
// or not: only the line's own pixels change.
TEST(MemoryImageLine, LinesIntoDiscardedBitsKeepThePicture)
{
    const Color c(255, 0, 0, 255);
    struct Case
    {
        bool smooth;
        int mode;
        // Whether this combination of call and mode is expected to change any pixel.
        bool draws;
    };
    // Mode 2 draws nothing in the plain call, and mode 1 draws nothing in the smooth call because
    // this line is sloped.
    for (const Case& k : {Case{false, 0, true}, Case{false, 1, true}, Case{false, 2, false},
                          Case{true, 0, true}, Case{true, 1, false}})
    {
        Canvas canvas(8, 8, 0xFF102030);
        // After this the image has no mBits, so the drawing code or the later read has to rebuild
        // the pixels. The fill is opaque, and such a colour survives the rebuild exactly.
        canvas.image.DiscardBits();
        ASSERT_EQ(canvas.image.mBits, nullptr);
        if (k.smooth)
            canvas.image.DrawLineAA(1, 1, 6, 4, &c, k.mode);
        else
            canvas.image.DrawLine(1, 1, 6, 4, &c, k.mode);
        const std::set<Pixel> changed = canvas.Changed();
        EXPECT_EQ(changed.empty(), !k.draws) << k.smooth << " " << k.mode;
        // The line spans six columns and a smooth line touches at most two pixels in each, so 12
        // is the most expected. A picture lost in the rebuild would change nearly all 64 pixels.
        EXPECT_LT(changed.size(), 16u) << k.smooth << " " << k.mode;
        EXPECT_EQ(canvas.At(7, 7), 0xFF102030u) << k.smooth << " " << k.mode;
    }
}
