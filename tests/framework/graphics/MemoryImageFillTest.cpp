/*
 * Checks colour fills of rectangles and of spans with a coverage map. One-pixel images pin the
 * blending rule with worked numbers, and a larger image then compares whole rows with ColorOver,
 * which applies the rule one pixel at a time. The last tests make sure that pixels outside the
 * requested area stay as they were.
 */
#include "Color.h"
#include "ColorOver.h"
#include "MemoryImage.h"
#include "Span.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tesk;

namespace
{

std::uint32_t FillArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Returns what a single pixel becomes when filled once.
std::uint32_t FillOnce(std::uint32_t pixel, const Color& color)
{
    MemoryImage image(nullptr);
    image.SetBits(&pixel, 1, 1, false);
    const Rect rect(0, 0, 1, 1);
    image.FillRect(&rect, &color, 0);
    return image.GetBits()[0];
}

} // namespace

TEST(MemoryImageFill, OpaqueColourWritesItsWord)
{
    // A full alpha replaces the pixel whatever it held, alpha included.
    EXPECT_EQ(FillOnce(0x12345678, Color(10, 20, 30, 255)), FillArgb(255, 10, 20, 30));
    EXPECT_EQ(FillOnce(0x00000000, Color(10, 20, 30, 255)), FillArgb(255, 10, 20, 30));
}

TEST(MemoryImageFill, HalfAlphaOverBlackAndOverTransparent)
{
    const Color c(200, 100, 51, 128);
    // Over opaque black the weight is the colour's alpha: 200 * 128 / 256 = 100.
    EXPECT_EQ(FillOnce(FillArgb(255, 0, 0, 0), c),
              FillArgb(255, 200 * 128 / 256, 100 * 128 / 256, 51 * 128 / 256));
    // Over a transparent pixel the result takes the fill's alpha of 128 and the weight is 255 *
    // 128 / 128 = 255, so the colour is almost unchanged: 200 becomes 199.
    EXPECT_EQ(FillOnce(FillArgb(0, 0, 0, 0), c),
              FillArgb(128, 200 * 255 / 256, 100 * 255 / 256, 51 * 255 / 256));
}

TEST(MemoryImageFill, ZeroAlphaChangesNothing)
{
    for (std::uint32_t pixel : {0x00000000u, 0xFF102030u, 0x80FFFFFFu})
        EXPECT_EQ(FillOnce(pixel, Color(1, 2, 3, 0)), pixel);
}

TEST(MemoryImageFill, TranslucentOverTranslucentRule)
{
    // da 100, a 50: oa = 100 + 155 * 50 / 255 = 130, w = 255 * 50 / 130 = 98.
    const std::uint32_t out = FillOnce(FillArgb(100, 10, 20, 30), Color(250, 150, 50, 50));
    EXPECT_EQ(out, FillArgb(130, (250 * 98 + 10 * 158) / 256, (150 * 98 + 20 * 158) / 256,
                            (50 * 98 + 30 * 158) / 256));
}

TEST(MemoryImageFill, RowsBlendAsThePixelRuleAtEveryAlpha)
{
    // Every destination alpha, then rows that mix opaque runs with alphas just short of opaque and
    // transparent ones, so groups of four are whole, broken by one pixel, or cut at the row's end.
    constexpr int width = 23;
    constexpr int height = 40;
    std::vector<std::uint32_t> start(width * height);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < start.size(); ++i)
    {
        // A fixed seed with wrapping unsigned arithmetic gives the same pixels on each run.
        seed = seed * 214013 + 2531011;
        static constexpr std::uint32_t alphas[] = {255, 255, 255, 254, 255, 0, 255, 1, 128, 255, 255, 255};
        // The first 512 pixels step through alphas 0 to 255 twice; the rest pick from the table,
        // where 255 is frequent enough to form opaque groups.
        const std::uint32_t alpha = i < 512 ? static_cast<std::uint32_t>(i % 256) : alphas[(seed >> 16) % 12];
        // Pure white and pure black are mixed in, as rounding or overflow shows at the ends of the
        // range.
        const std::uint32_t rgb = i % 7 == 0 ? 0xFFFFFF : (i % 7 == 1 ? 0 : (seed >> 8) & 0xFFFFFF);
        start[i] = alpha << 24 | rgb;
    }
    // Leaves a border of one pixel, which the full comparison also covers. Filled rows are 21
    // wide: five groups of four and one pixel over.
    const Rect rect(1, 1, width - 2, height - 2);
    for (const Color& base : {Color(0, 0, 0), Color(255, 255, 255), Color(200, 100, 51)})
    {
        for (int alpha = 1; alpha <= 255; ++alpha)
        {
            // The last round uses 300 in place of 255, so an alpha above the range must act like
            // full alpha.
            const Color color(base.mRed, base.mGreen, base.mBlue, alpha == 255 ? 300 : alpha);
            std::vector<std::uint32_t> expected = start;
            ColorOver over(color);
            // Only pixels inside the rectangle are blended; the others keep their start value in
            // the expected image.
            for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
                for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x)
                    over.Apply(expected[y * width + x], ColorOver::Clamp(color.mAlpha));
            std::vector<std::uint32_t> pixels = start;
            MemoryImage image(nullptr);
            image.SetBits(pixels.data(), width, height, false);
            image.FillRect(&rect, &color, 0);
            const std::uint32_t* bits = image.GetBits();
            ASSERT_EQ(std::vector<std::uint32_t>(bits, bits + width * height), expected)
                << "colour " << base.mRed << "," << base.mGreen << "," << base.mBlue << " alpha "
                << color.mAlpha;
        }
    }
}

TEST(MemoryImageFill, RectangleOnlyAndChangeCounted)
{
    MemoryImage image(nullptr);
    const std::vector<std::uint32_t> start(12, 0xFF000000);
    image.SetBits(start.data(), 4, 3, false);
    const int changes = image.mChangeCount;
    const Rect rect(1, 1, 2, 2);
    image.FillRect(&rect, &Color::White, 0);
    EXPECT_EQ(image.mChangeCount, changes + 1);
    const std::uint32_t* bits = image.GetBits();
    // No lower bound on the area is tested because the rectangle reaches the last row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bits[y * 4 + x], (x >= 1 && x <= 2 && y >= 1) ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
    // A negative height must fill nothing.
    const Rect empty(0, 0, 1, -1);
    image.FillRect(&empty, &Color::Black, 0);
    EXPECT_EQ(bits[0], 0xFF000000u);
    image.ClearRect(&rect);
    // Index 5 is (1, 1), inside the rectangle, and is cleared to zero with its alpha; index 4 lies
    // just left of it.
    EXPECT_EQ(bits[5], 0u);
    EXPECT_EQ(bits[4], 0xFF000000u);
}

TEST(MemoryImageFill, CoverageScalesAlphaAndSkipsZero)
{
    MemoryImage image(nullptr);
    const std::vector<std::uint32_t> start(8, FillArgb(255, 0, 0, 0));
    image.SetBits(start.data(), 4, 2, false);
    // A 3 x 2 coverage map placed at (1, 0): row stride 3.
    const std::uint8_t coverage[6] = {0, 255, 127, 9, 9, 9};
    // Row 0, from x = 1, three pixels wide. With the map placed at x = 1, they read coverage 0,
    // 255 and 127.
    const Span spans[1] = {{0, 1, 3}};
    const Color c(255, 255, 255, 255);
    // The two numbers after the map are its position, the last two its size.
    image.FillSpansWithCoverage(spans, 1, &c, 0, coverage, 1, 0, 3, 2);
    const std::uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0], FillArgb(255, 0, 0, 0));
    // Zero coverage skips the pixel.
    EXPECT_EQ(bits[1], FillArgb(255, 0, 0, 0));
    // Full coverage keeps alpha 255, yet the blend truncates: 255 * 255 / 256 = 254.
    EXPECT_EQ(bits[2], FillArgb(255, 254, 254, 254));
    // m = 255 * 128 >> 8 = 127.
    EXPECT_EQ(bits[3], FillArgb(255, 255 * 127 / 256, 255 * 127 / 256, 255 * 127 / 256));
    // The map has coverage 9 here, but no span covers row 1, so nothing is drawn.
    EXPECT_EQ(bits[5], FillArgb(255, 0, 0, 0));
}
