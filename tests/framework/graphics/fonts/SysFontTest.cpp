/*
 * Checks text drawing with system fonts by reading pixels back, and checks the arithmetic that
 * turns text drawn over white and over black into one colour with alpha. The drawing tests put a
 * single "I" on a 40 by 40 image and judge pixels by their alpha byte. The shadow and bold test
 * takes a plain drawing as the map of where the other two must differ from it. The coverage tests
 * need no font: they hand packed colours straight to RecoverTextPixel, or run BlendTextPass first
 * and recover from its two results.
 */
#include "SysFont.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "TextCoverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::MemoryImage;
using Tesk::SysFont;

namespace
{

// Pixels lie row after row, so (5, 1) in an image 40 wide is word 45. The coordinates are not
// checked; callers must keep them inside the image.
std::uint32_t Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

// The blit onto a transparent destination may round a full alpha down by a step.
bool Opaque(std::uint32_t pixel)
{
    return (pixel >> 24) >= 0xF8;
}

// Draws "I" in red on transparent black and returns the image.
std::unique_ptr<MemoryImage> DrawI(SysFont& font)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(40, 40);
    Graphics g(image.get());
    g.SetFont(&font);
    g.SetColor(Color(255, 0, 0));
    // The y given is the baseline, so adding the ascent puts the top of the cell at row 5.
    g.DrawString("I", 10, 5 + font.GetAscent());
    return image;
}

TEST(SysFontTest, MissingFaceMapsToAnInstalledOneWithPixelHeightFromPoints)
{
    SysFont font("Arial", 12);
    ASSERT_NE(font.mHFont, nullptr);
    // 12 points at 96 dots per inch ask for a 16-pixel em; the cell is a little taller.
    EXPECT_GE(font.GetHeight(), 16);
    EXPECT_LE(font.GetHeight(), 22);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetDescent(), 0);
    EXPECT_GT(font.GetCharWidth('W'), 0);
    EXPECT_EQ(font.GetCharWidth('W'), font.GetStringWidth("W"));
    // The width of W before A is that of W alone, so no kerning is applied, and the width of "WA"
    // is the plain sum of the two.
    EXPECT_EQ(font.GetCharWidthKerned('W', 'A'), font.GetCharWidth('W'));
    EXPECT_EQ(font.GetStringWidth("WA"), font.GetCharWidth('W') + font.GetCharWidth('A'));
    // An ampersand takes up width of its own and is not swallowed as a mnemonic prefix.
    EXPECT_GT(font.GetStringWidth("&x"), font.GetCharWidth('x'));
    EXPECT_EQ(font.GetStringWidth(""), 0);
    SysFont big("Arial", 24);
    EXPECT_GT(big.GetStringWidth("Hello"), font.GetStringWidth("Hello"));
}

TEST(SysFontTest, CoverageBecomesAlphaOfTheTextColour)
{
    SysFont font("DejaVu Sans", 20);
    auto image = DrawI(font);
    int opaque = 0, partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const std::uint32_t p = Pixel(*image, x, y);
            const std::uint32_t alpha = p >> 24;
            if (alpha == 0)
                continue;
            EXPECT_EQ(p & 0xFFFF, 0u) << x << "," << y; // only red
            // Red must survive even at the faintest coverage: partial cover lowers the alpha and
            // does not turn the colour black.
            EXPECT_GT((p >> 16) & 0xFF, 0u);
            if (Opaque(p))
                ++opaque;
            else
                ++partial;
        }
    EXPECT_GT(opaque, 0);
    // Partly covered pixels show that the edges are smoothed; a drawing of opaque and empty pixels
    // alone would fail here.
    EXPECT_GT(partial, 0);
    // The text lies right of x = 10 and below the cell top.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(Pixel(*image, 5, y) >> 24, 0u);
}

TEST(SysFontTest, ShadowAndBoldOffsets)
{
    SysFont plain("DejaVu Sans", 20);
    SysFont shadowed("DejaVu Sans", 20);
    shadowed.mDrawShadow = true;
    auto a = DrawI(plain);
    auto b = DrawI(shadowed);
    // The shadow shows one pixel right and down of the plain text's lower-right edge, black.
    int shadowPixels = 0;
    // Both loops start at 1 because each pixel is compared with its upper-left neighbour.
    for (int y = 1; y < 40; ++y)
        for (int x = 1; x < 40; ++x)
        {
            const std::uint32_t below = Pixel(*a, x - 1, y - 1);
            // Only places the plain letter leaves empty are looked at, so whatever stands there in
            // the second image is shadow. If (12, 20) is opaque and (13, 21) empty in the plain
            // one, (13, 21) must be black in the shadowed one.
            if (Opaque(below) && (Pixel(*a, x, y) >> 24) == 0)
            {
                const std::uint32_t s = Pixel(*b, x, y);
                EXPECT_TRUE(Opaque(s)) << x << "," << y;
                EXPECT_EQ(s & 0xFFFFFF, 0u) << x << "," << y;
                ++shadowPixels;
            }
        }
    // Without this the test would pass when the loop found no such place at all.
    EXPECT_GT(shadowPixels, 0);

    SysFont bold("DejaVu Sans", 20);
    bold.mSimulateBold = true;
    auto c = DrawI(bold);
    int wider = 0;
    // Simulated bold widens the letter by one pixel to the right, so only x is shifted and y can
    // start at 0.
    for (int y = 0; y < 40; ++y)
        for (int x = 1; x < 40; ++x)
            if (Opaque(Pixel(*a, x - 1, y)) && !Opaque(Pixel(*a, x, y)))
            {
                EXPECT_TRUE(Opaque(Pixel(*c, x, y)));
                ++wider;
            }
    EXPECT_GT(wider, 0);
}

TEST(SysFontTest, DuplicateDropsShadowAndKeepsMetrics)
{
    SysFont font("DejaVu Sans", 14);
    font.mDrawShadow = true;
    font.mSimulateBold = true;
    // The caller owns what Duplicate returns, hence the unique_ptr.
    std::unique_ptr<Tesk::Font> copy(font.Duplicate());
    auto* sys = static_cast<SysFont*>(copy.get());
    EXPECT_FALSE(sys->mDrawShadow);
    EXPECT_FALSE(sys->mSimulateBold);
    EXPECT_EQ(sys->GetHeight(), font.GetHeight());
    EXPECT_EQ(sys->GetAscent(), font.GetAscent());
    // The widths agree although only the source has mSimulateBold set, so simulated bold does not
    // enter the measured width.
    EXPECT_EQ(sys->GetStringWidth("Text"), font.GetStringWidth("Text"));
}

TEST(SysFontTest, TransparentColourStillDrawsOpaqueAndEmptyImageIsNothing)
{
    SysFont font("DejaVu Sans", 20);
    MemoryImage image;
    image.Create(40, 40);
    Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 255, 0));
    g.DrawString("I", 10, 30);
    bool blue = false;
    // 1600 is the 40 by 40 pixels. One pixel with nearly full alpha, nearly full blue and no red
    // or green is enough.
    for (int i = 0; i < 1600; ++i)
        blue = blue || (Opaque(image.GetBits()[i]) && (image.GetBits()[i] & 0xFFFF00) == 0 &&
                        (image.GetBits()[i] & 0xFF) >= 0xF8);
    EXPECT_TRUE(blue);

    // Nothing is asserted after this: returning from DrawString without an image to draw on is the
    // whole check.
    Graphics empty(nullptr);
    empty.SetFont(&font);
    empty.DrawString("I", 0, 10);
}

} // namespace

namespace
{

TEST(TextCoverageTest, RecoversColourAndAlpha)
{
    using Tesk::RecoverTextPixel;
    // The same result over white and over black means no background shows through, so alpha is
    // 255. In the next check each background is unchanged, so nothing was drawn.
    EXPECT_EQ(RecoverTextPixel(0x123456, 0x123456), 0xFF123456u);
    EXPECT_EQ(RecoverTextPixel(0xFFFFFF, 0x000000), 0u);
    // Red at half coverage: over white (255, 128, 128), over black (128, 0, 0).
    EXPECT_EQ(RecoverTextPixel(0xFF8080, 0x800000), 0x7FFF0000u);
    // A channel whose two results give a of 0 carries no colour instead of dividing by zero.
    EXPECT_EQ(RecoverTextPixel(0xFF8080, 0x00FF00), 0x0000AA00u);
}

TEST(TextCoverageTest, BlendThenRecoverGivesColourAtCoverage)
{
    std::vector<std::uint8_t> coverage = {0, 64, 128, 255};
    // The two buffers start as the plain backgrounds, and BlendTextPass changes them in place.
    std::vector<std::uint32_t> white(4, 0xFFFFFF), black(4, 0);
    Tesk::BlendTextPass(coverage, Color(40, 200, 90), white, black);
    EXPECT_EQ(Tesk::RecoverTextPixel(white[0], black[0]), 0u);
    EXPECT_EQ(Tesk::RecoverTextPixel(white[3], black[3]), 0xFF28C85Au);
    for (int i = 1; i < 3; ++i)
    {
        const std::uint32_t p = Tesk::RecoverTextPixel(white[i], black[i]);
        EXPECT_NEAR(static_cast<int>(p >> 24), coverage[i], 1);
        // Dividing by a small coverage enlarges rounding: half a step at coverage 64 grows about
        // fourfold, to 2, hence a tolerance wider than the one for alpha.
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 40, 3);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 200, 3);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 90, 3);
    }
}

} // namespace
