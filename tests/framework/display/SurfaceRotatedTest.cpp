// Turned and sub-pixel blits sampled bilinearly into surfaces of every layout.
#include "SurfaceFixture.h"

#include "MemoryImage.h"

#include <algorithm>
#include <cmath>

using namespace Tesk;
using DisplayTest::Layout;
using DisplayTest::SurfaceFixture;

namespace
{

// Draws small images, turned or shifted by an offset, into surfaces, then reads the stored pixels
// back and compares them with the colours the sampling should leave. Rgb widens a stored pixel in
// the same way that AsStored converts an expected colour, so the rounding of a 16-bit layout falls
// on both sides and the tolerances cover just the blend. The display has to be initialised for a
// layout before a surface is made: SetUp does it for the parameterised tests, while the plain
// fixture tests at the end call SetUpLayout themselves.
class SurfaceRotated : public DisplayTest::SurfaceFixture, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override { SetUpLayout(GetParam()); }

    // Opaque, every pixel its own colour and none black.
    static std::vector<std::uint32_t> Pattern(int width, int height)
    {
        std::vector<std::uint32_t> pixels;
        // Red carries the column and green the row, so a misplaced pixel shows up as a wrong
        // colour. Neither side may exceed 6: index 5 gives 0x30 + 0xC8 = 0xF8, while index 6 would
        // carry out of its byte into the next channel.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(0x30 + 0x28 * x) << 16 |
                                 static_cast<std::uint32_t>(0x30 + 0x28 * y) << 8 | 0x80u);
        return pixels;
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceRotated, ::testing::ValuesIn(DisplayTest::kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SurfaceRotated, AWholePixelSubPixelBlitDrawsTheInnerColumnsAndAllButTheLastRow)
{
    constexpr int kW = 5, kH = 4;
    const std::vector<std::uint32_t> pixels = Pattern(kW, kH);
    auto src = MemorySource(kW, kH, pixels);
    auto dest = FilledImage(12, 10, 0xFF000000);
    const Rect all(0, 0, kW, kH);
    const Rect clip(0, 0, 12, 10);
    dest->BlitF(src.get(), 3.0f, 2.0f, &all, &clip, &Color::White, 0);
    // A null mBits shows that the blit went to the surface and left no copy in memory.
    EXPECT_EQ(dest->mBits, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // Undoes the shift: destination (4, 2) is source (1, 0). For this 5 by 4 source the
            // drawn block is source columns 1 to 3 and rows 0 to 2.
            const int sx = x - 3, sy = y - 2;
            const bool drawn = sx >= 1 && sx <= kW - 2 && sy >= 0 && sy <= kH - 2;
            if (!drawn)
            {
                EXPECT_EQ(Rgb(*dest, x, y), 0u) << x << ", " << y;
                continue;
            }
            // Each pixel takes its own source pixel at 254/256.
            const std::uint32_t own = AsStored(*dest, pixels[static_cast<std::size_t>(sy * kW + sx)]);
            // The brightest channel drawn here is at most 0xD0, and 208 * 254 / 256 gives 206,
            // inside the 3 allowed for 8-bit channels. A 16-bit layout may be a whole step off as
            // well, hence 10.
            EXPECT_LE(ChannelDistance(Rgb(*dest, x, y), own), Step(GetParam()) + 2)
                << x << ", " << y << ": " << std::hex << Rgb(*dest, x, y) << " against " << own;
        }
}

TEST_P(SurfaceRotated, AnOpaquePixelKeepsTwoParts256OfTheOldOnlyInTheGeneralBlend)
{
    // Black over white leaves nothing but the kept part of the old pixel to read. A 3 by 2 source
    // has a single drawn pixel, (1, 0), as the outer columns and the last row are left out.
    auto src = MemorySource(3, 2, std::vector<std::uint32_t>(6, 0xFF000000));
    auto dest = FilledImage(3, 2, 0xFFFFFFFF);
    const Rect all(0, 0, 3, 2);
    const Rect clip(0, 0, 3, 2);
    dest->BlitF(src.get(), 0.0f, 0.0f, &all, &clip, &Color::White, 0);
    // A = 254: the general blend keeps 2/256 of white (one step of 8-bit channels, nothing of
    // a 5-bit one); the 5-6-5 and 5-5-5 blends replace the pixel outright.
    const bool general = GetParam().blueFirst || GetParam().bits == 32;
    // 255 * 2 / 256 truncates to 1, but 31 * 2 / 256 and 63 * 2 / 256 truncate to 0, so blue-first
    // 5-6-5 expects 0 even though it goes through the general blend.
    const std::uint32_t expected = general && GetParam().bits == 32 ? 0x010101u : 0u;
    EXPECT_EQ(Rgb(*dest, 1, 0), expected) << std::hex << Rgb(*dest, 1, 0);
    EXPECT_EQ(Rgb(*dest, 0, 0), AsStored(*dest, 0xFFFFFFFF)) << "the first column is not drawn";
}

TEST_P(SurfaceRotated, AQuarterTurnMovesEachPixelToItsTurnedPlace)
{
    constexpr int kW = 6, kH = 6;
    const std::vector<std::uint32_t> pixels = Pattern(kW, kH);
    auto src = MemorySource(kW, kH, pixels);
    auto dest = FilledImage(24, 24, 0xFF000000);
    const Rect all(0, 0, kW, kH);
    const Rect clip(0, 0, 24, 24);
    // The turning centre is the source's own origin, which lies at (10, 10), so the image swings
    // up and to the right of that point.
    dest->BlitRotated(src.get(), 10.0f, 10.0f, &all, &clip, &Color::White, 0, M_PI / 2, 0.0f, 0.0f);
    int drawn = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            // Black can stand for "not drawn" because each Pattern pixel has 0x80 in blue.
            if (Rgb(*dest, x, y) == 0)
                continue;
            // The inverse of the turn: destination (11, 8) comes from source column 10 - 8 = 2 and
            // row 11 - 10 = 1.
            ++drawn;
            // Turned counter-clockwise about (10, 10): source (sx, sy) lands at (10 + sy, 10 - sx).
            const int sx = 10 - y, sy = x - 10;
            // This has to stop the test before the index below is used, since a stray pixel would
            // read outside the pattern.
            ASSERT_TRUE(sx >= 0 && sx < kW && sy >= 0 && sy < kH) << x << ", " << y;
            EXPECT_LE(ChannelDistance(Rgb(*dest, x, y),
                                      AsStored(*dest, pixels[static_cast<std::size_t>(sy * kW + sx)])),
                      Step(GetParam()) + 2)
                << x << ", " << y;
        }
    // The loop skips black pixels, so missing ones are noticed by this count alone. A turned 6 by
    // 6 image loses its whole border and leaves 4 * 4 = 16.
    EXPECT_EQ(drawn, (kW - 2) * (kH - 2));
}

TEST_P(SurfaceRotated, AdditiveTurnsScaleBy255Over256AndModeTwoAddsAlike)
{
    auto src = MemorySource(4, 3, std::vector<std::uint32_t>(12, 0xFF806040));
    const Rect all(0, 0, 4, 3);
    const Rect clip(0, 0, 8, 8);
    auto one = FilledImage(8, 8, 0xFF102030);
    auto two = FilledImage(8, 8, 0xFF102030);
    one->BlitRotated(src.get(), 2.0f, 2.0f, &all, &clip, &Color::White, 1, 0.0, 0.0f, 0.0f);
    two->BlitRotated(src.get(), 2.0f, 2.0f, &all, &clip, &Color::White, 2, 0.0, 0.0f, 0.0f);
    // Comparing stored values makes the match exact, with no tolerance between the two modes.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Stored(*one, x, y), Stored(*two, x, y)) << x << ", " << y;
    // Destination (3, 2) is source (1, 0). Red adds up to 0x10 + 0x80 = 0x90 at full strength, and
    // the 255/256 scale takes it to 0x10 + 0x7F = 0x8F.
    EXPECT_LE(ChannelDistance(Rgb(*one, 3, 2), AsStored(*one, 0xFF908070)), 2 * Step(GetParam()) + 2)
        << std::hex << Rgb(*one, 3, 2);
    EXPECT_EQ(Rgb(*one, 2, 2), AsStored(*one, 0xFF102030)) << "the first column is not drawn";
}

TEST_P(SurfaceRotated, ATintScalesTheSampleAndAPaletteReadsAlike)
{
    const std::vector<std::uint32_t> pixels = Pattern(5, 4);
    auto argb = MemorySource(5, 4, pixels);
    auto palettised = MemorySource(5, 4, pixels);
    // Without a real palette the comparison below would set two identical ARGB sources side by
    // side and prove nothing.
    ASSERT_TRUE(palettised->ConvertToPalette());
    const Rect all(0, 0, 5, 4);
    const Rect clip(0, 0, 10, 10);
    const Color tint(255, 128, 0, 255);
    for (int mode = 0; mode < 2; ++mode)
    {
        auto a = FilledImage(10, 10, 0xFF000000);
        auto b = FilledImage(10, 10, 0xFF000000);
        // The slanted angle puts samples between pixels, so equal results mean that palette
        // colours are blended and not palette indices.
        a->BlitRotated(argb.get(), 1.0f, 1.0f, &all, &clip, &tint, mode, 0.3, 2.0f, 1.5f);
        b->BlitRotated(palettised.get(), 1.0f, 1.0f, &all, &clip, &tint, mode, 0.3, 2.0f, 1.5f);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(Stored(*a, x, y), Stored(*b, x, y)) << mode << ": " << x << ", " << y;
    }
    auto tinted = FilledImage(10, 10, 0xFF000000);
    tinted->BlitF(argb.get(), 1.0f, 1.0f, &all, &clip, &tint, 0);
    // Source (1, 0), in the first column that is drawn, lands at (2, 1). Its colour 0x583080
    // becomes 0x581800: red is kept, green is halved and blue is removed.
    const std::uint32_t p = pixels[1];
    const std::uint32_t expected = 0xFF000000u | (p & 0xFF0000u) | ((((p >> 8) & 0xFF) / 2) << 8);
    EXPECT_LE(ChannelDistance(Rgb(*tinted, 2, 1), AsStored(*tinted, expected)), Step(GetParam()) + 2)
        << std::hex << Rgb(*tinted, 2, 1);
}

TEST_F(SurfaceFixture, ATransparentDestinationTurnsInMemory)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    DDImage dest(display);
    std::vector<std::uint32_t> pixels(16, 0xFF000000);
    // A single pixel of alpha 0 makes the destination transparent, yet it still gets a surface.
    pixels[0] = 0;
    dest.SetBits(pixels.data(), 4, 4, true);
    ASSERT_TRUE(dest.GenerateSurface());
    auto src = FilledImage(4, 4, 0xFF00FF00);
    const Rect all(0, 0, 4, 4);
    const Rect clip(0, 0, 4, 4);
    dest.BlitRotated(src.get(), 0.0f, 0.0f, &all, &clip, &Color::White, 0, 0.0, 0.0f, 0.0f);
    // The surface is dropped once the memory image has been drawn on, so the result has to be read
    // through GetBits.
    EXPECT_EQ(dest.mSurface, nullptr) << "the memory image drew it";
    const std::uint32_t* bits = dest.GetBits();
    // The destination began with no green at all, so any green here came from the source.
    EXPECT_TRUE(std::any_of(bits, bits + 16, [](std::uint32_t p) { return (p & 0xFF00u) != 0; }));
}

TEST_F(SurfaceFixture, ASourceThatYieldsNoPixelsIsNotRead)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    auto src = FilledImage(4, 4, 0xFF00FF00);
    // FilledImage leaves the pixels in the surface alone, so a surface that may not be locked
    // leaves no way to read them.
    src->mNoLock = true;
    auto dest = FilledImage(6, 6, 0xFF000000);
    const Rect all(0, 0, 4, 4);
    const Rect clip(0, 0, 6, 6);
    dest->BlitRotated(src.get(), 1.0f, 1.0f, &all, &clip, &Color::White, 0, 0.2, 0.0f, 0.0f);
    // The additive shifted blit is tried as well as the normal turned one; the green source would
    // show on the black destination in either mode.
    dest->BlitF(src.get(), 1.0f, 1.0f, &all, &clip, &Color::White, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Rgb(*dest, x, y), 0u);
}

} // namespace
