// Unscaled blits written straight into surfaces of every layout, compared with what the memory
// image draws and with the colours the surface can hold.
#include "SurfaceFixture.h"

#include "MemoryImage.h"

using namespace Tesk;
using DisplayTest::Layout;
using DisplayTest::SurfaceFixture;

namespace
{

// Runs each blit once for each surface layout. The tests draw into a surface image and compare
// exactly with AsStored where the result is a plain copy; where rounding enters, they take
// MemoryResult and pass it to ExpectClose with a tolerance fitting the layout. MemoryResult reads
// the background from the destination itself, so it has to be called before the blit under test
// changes those pixels.
class SurfaceBlits : public DisplayTest::SurfaceFixture, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override { SetUpLayout(GetParam()); }

    // The same blit drawn by the memory image onto the same background, read back as 0x00RRGGBB
    // after the background went through the surface's precision.
    std::vector<std::uint32_t> MemoryResult(DDImage& dest, Image* src, int x, int y, const Rect& srcRect,
                                            const Color& colour, int drawMode)
    {
        MemoryImage memory;
        std::vector<std::uint32_t> background(static_cast<std::size_t>(dest.mWidth * dest.mHeight));
        // The background is read back from the surface, not taken from the colour it was filled
        // with. Both blits then start from the same values, already rounded to the surface's
        // channels.
        for (int py = 0; py < dest.mHeight; ++py)
            for (int px = 0; px < dest.mWidth; ++px)
                background[static_cast<std::size_t>(py * dest.mWidth + px)] = 0xFF000000u | Rgb(dest, px, py);
        memory.SetBits(background.data(), dest.mWidth, dest.mHeight, true);
        memory.Blit(src, x, y, &srcRect, &colour, drawMode);
        const std::uint32_t* bits = memory.GetBits();
        std::vector<std::uint32_t> out;
        // The memory image blends with eight bits a channel. Its result is rounded to what the
        // surface can store, so that the comparison measures the blend and not the format.
        for (int i = 0; i < dest.mWidth * dest.mHeight; ++i)
            out.push_back(AsStored(dest, bits[i]));
        return out;
    }

    // The first pixel outside the tolerance ends the comparison, as ASSERT leaves this method; a
    // wrong blit thus gives one message instead of one for each pixel. The calling test goes on.
    void ExpectClose(DDImage& dest, const std::vector<std::uint32_t>& expected, int tolerance)
    {
        for (int y = 0; y < dest.mHeight; ++y)
            for (int x = 0; x < dest.mWidth; ++x)
                ASSERT_LE(
                    ChannelDistance(Rgb(dest, x, y), expected[static_cast<std::size_t>(y * dest.mWidth + x)]),
                    tolerance)
                    << "at " << x << ", " << y << ": " << std::hex << Rgb(dest, x, y) << " against "
                    << expected[static_cast<std::size_t>(y * dest.mWidth + x)];
    }
};

// The layout's name becomes part of the test's name, so a failure tells which layout it belongs
// to. The names must differ and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceBlits, ::testing::ValuesIn(DisplayTest::kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SurfaceBlits, AColourKeyedSourceCopiesItsVisiblePixelsExactly)
{
    // Rows long enough for the copy's vector steps and their tails.
    auto dest = FilledImage(40, 4, 0xFF204060);
    std::vector<std::uint32_t> pixels(38 * 4);
    // Each third pixel is clear. As 38 is not a multiple of three, the pattern moves from row to
    // row: row 0 starts with a clear pixel, while row 1 has its first in column 1. Visible runs
    // therefore start at different columns.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 3 == 0 ? 0x00000000u : 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A1B2C);
    auto src = MemorySource(38, 4, pixels);
    const Rect all(0, 0, 38, 4);
    dest->Blit(src.get(), 1, 0, &all, &Color::White, 0);
    EXPECT_EQ(dest->mBits, nullptr) << "the surface alone holds the pixels";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 38; ++x)
        {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * 38 + x)];
            EXPECT_EQ(Rgb(*dest, x + 1, y), (p >> 24) == 0 ? AsStored(*dest, 0xFF204060) : AsStored(*dest, p))
                << x << ", " << y;
        }
    // The source is 38 wide and drawn at column 1, so columns 0 and 39 frame it. They must keep
    // the background, which catches a vector step that writes past either end of a row.
    EXPECT_EQ(Rgb(*dest, 0, 0), AsStored(*dest, 0xFF204060));
    EXPECT_EQ(Rgb(*dest, 39, 3), AsStored(*dest, 0xFF204060));
}

TEST_P(SurfaceBlits, SoftEdgesBlendAsInMemoryAndLongRunsAreWhole)
{
    // Wide enough for both purposes: a run of 300 is more than one byte can count, and in the
    // other rows a step of seven through 320 columns reaches all 256 alphas, since seven and 256
    // share no factor.
    constexpr int kWidth = 320;
    auto dest = FilledImage(kWidth, 3, 0xFF3080C0);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Row 0: an opaque run of 300 pixels; rows 1 and 2: every alpha in turn.
            const std::uint32_t alpha =
                y == 0 ? (x < 300 ? 255u : 0u) : static_cast<std::uint32_t>((x * 7 + y) & 0xFF);
            pixels.push_back(alpha << 24 | static_cast<std::uint32_t>((x * 3) & 0xFF) << 16 | 0x00A000u |
                             static_cast<std::uint32_t>(y * 60));
        }
    auto src = MemorySource(kWidth, 3, pixels);
    const Rect all(0, 0, kWidth, 3);
    const std::vector<std::uint32_t> expected = MemoryResult(*dest, src.get(), 0, 0, all, Color::White, 0);
    dest->Blit(src.get(), 0, 0, &all, &Color::White, 0);
    // Opaque pixels are held to exact equality along the whole run, as they are copied and not
    // blended. Column 300, the first clear one, must show the background, so the run may not be a
    // pixel too long either.
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(Rgb(*dest, x, 0), AsStored(*dest, pixels[static_cast<std::size_t>(x)])) << x;
    EXPECT_EQ(Rgb(*dest, 300, 0), AsStored(*dest, 0xFF3080C0));
    // Premultiplying in the surface's precision costs up to two steps of a 5-bit channel.
    ExpectClose(*dest, expected, 2 * Step(GetParam()) + 1);
}

// The rectangle takes five pixels from column 2 on, while the opaque run in the source goes on to
// column 11. The blit must stop after columns 0 to 4 of the target instead of following the run to
// its end.
TEST_P(SurfaceBlits, ARunIsCutAtTheRectanglesRightEdge)
{
    auto dest = FilledImage(12, 1, 0xFF000000);
    auto src = MemorySource(12, 1, std::vector<std::uint32_t>(12, 0xFFFFFFFF));
    const Rect part(2, 0, 5, 1);
    dest->Blit(src.get(), 0, 0, &part, &Color::White, 0);
    const std::uint32_t white = AsStored(*dest, 0xFFFFFFFF);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Rgb(*dest, x, 0), x < 5 ? white : 0u) << x;
}

TEST_P(SurfaceBlits, AGreyTintHalvesAndARedTintKeepsOnlyRed)
{
    auto src = MemorySource(4, 1, std::vector<std::uint32_t>(4, 0xFFFFFFFF));
    const Rect all(0, 0, 4, 1);
    const Color grey(128, 128, 128, 255);
    auto dest = FilledImage(4, 2, 0xFF000000);
    dest->Blit(src.get(), 0, 0, &all, &grey, 0);
    // The packed pixel is read as it is stored, so each bit can be checked. Half of a 5-bit
    // channel is 31 * 16 / 32 = 15 and of a 6-bit one 63 * 16 / 32 = 31, packed as 0x3DEF or
    // 0x7BEF; in 8-8-8 it is 255 * 128 / 256 = 0x7F.
    const std::uint32_t stored = Stored(*dest, 0, 0);
    // Each channel keeps the top half of its range: 128 of 255 through the 16-bit grey path's
    // k = 16 of 32, one step lower in 8-8-8.
    const std::uint32_t expectedGrey =
        GetParam().bits == 32 ? 0x7F7F7Fu : (GetParam().is555 ? 0x3DEFu : 0x7BEFu);
    EXPECT_EQ(stored, expectedGrey);

    const Color red(255, 0, 0, 255);
    dest->Blit(src.get(), 0, 1, &all, &red, 0);
    // 255/256 of red; green and blue are gone.
    EXPECT_LE(ChannelDistance(Rgb(*dest, 2, 1), AsStored(*dest, 0xFFFF0000)), Step(GetParam()))
        << std::hex << Rgb(*dest, 2, 1);
    EXPECT_EQ(Rgb(*dest, 2, 1) & 0xFFFFu, 0u);
}

TEST_P(SurfaceBlits, ATranslucentTintBlendsEvenOpaqueRuns)
{
    auto src = MemorySource(2, 1, std::vector<std::uint32_t>(2, 0xFFFFFFFF));
    const Rect all(0, 0, 2, 1);
    // With a tint alpha of 128 an opaque white source ends up about half red over half of the blue
    // below. A path that copied opaque runs without looking at the tint's alpha would leave pure
    // red.
    const Color halfRed(255, 0, 0, 128);
    auto dest = FilledImage(2, 1, 0xFF0000FF);
    const std::vector<std::uint32_t> expected = MemoryResult(*dest, src.get(), 0, 0, all, halfRed, 0);
    dest->Blit(src.get(), 0, 0, &all, &halfRed, 0);
    ExpectClose(*dest, expected, Step(GetParam()) + 2);
}

TEST_P(SurfaceBlits, AdditiveBlitsSaturateAndModeTwoAddsTheSame)
{
    // Over 200, 100, 50 the first pixel adds 100, 200, 250, so each channel reaches 300 and must
    // stop at the top instead of carrying into its neighbour. The second adds nothing by its
    // colour and the last nothing by its alpha.
    const std::vector<std::uint32_t> pixels = {0xFF64C8FA, 0xFF000000, 0xFF102030, 0x00FFFFFF};
    auto src = MemorySource(4, 1, pixels);
    const Rect all(0, 0, 4, 1);
    auto one = FilledImage(4, 1, 0xFFC86432);
    auto two = FilledImage(4, 1, 0xFFC86432);
    one->Blit(src.get(), 0, 0, &all, &Color::White, 1);
    two->Blit(src.get(), 0, 0, &all, &Color::White, 2);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Stored(*one, x, 0), Stored(*two, x, 0)) << x;
    EXPECT_EQ(Rgb(*one, 0, 0), AsStored(*one, 0xFFFFFFFF)) << "every channel saturates";
    EXPECT_EQ(Rgb(*one, 1, 0), AsStored(*one, 0xFFC86432)) << "black adds nothing";
    EXPECT_EQ(Rgb(*one, 3, 0), AsStored(*one, 0xFFC86432)) << "a transparent pixel adds nothing";
    const SurfaceChannels ch = Channels(*one);
    // The packed values can be added as plain integers because no channel overflows: 200 + 16, 100
    // + 32 and 50 + 48 all stay below 255, and the same holds for the 5 and 6-bit channels.
    const std::uint32_t sum = ch.FromArgb(0xFFC86432) + ch.FromArgb(0xFF102030);
    EXPECT_EQ(Stored(*one, 2, 0), sum) << "sums below the top are exact";

    // A long run adds the same as single pixels.
    auto run = MemorySource(9, 1, std::vector<std::uint32_t>(9, 0xFF102030));
    auto wide = FilledImage(9, 1, 0xFFC86432);
    const Rect nine(0, 0, 9, 1);
    wide->Blit(run.get(), 0, 0, &nine, &Color::White, 1);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(Stored(*wide, x, 0), sum) << x;
}

TEST_P(SurfaceBlits, ATintedAdditiveBlitScalesTheSource)
{
    auto src = MemorySource(1, 1, {0xFFFFFFFF});
    const Rect all(0, 0, 1, 1);
    const Color blueOnly(0, 0, 255, 255);
    auto dest = FilledImage(1, 1, 0xFF000000);
    dest->Blit(src.get(), 0, 0, &all, &blueOnly, 1);
    // 255/256 of the full channel: one step below the top.
    const SurfaceChannels ch = Channels(*dest);
    // The mask shifted down is the channel's top value: 31 becomes 30 in a 5-bit blue and 255
    // becomes 254 in an 8-bit one. The whole pixel is compared, so red and green must be zero.
    EXPECT_EQ(Stored(*dest, 0, 0), ((ch.mask[2] >> ch.shift[2]) - 1) << ch.shift[2]);
}

// Source column 0 lands at 1 + 4 - 1 = 4 and source column 3 at 1, so the pixels come out in
// reverse within the same four columns. Each draw mode gets a row of its own, to start from black.
TEST_P(SurfaceBlits, MirroredBlitsRunRightToLeft)
{
    const std::vector<std::uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0x00FFFFFF};
    auto src = MemorySource(4, 1, pixels);
    auto dest = FilledImage(6, 3, 0xFF000000);
    const Rect all(0, 0, 4, 1);
    dest->BlitMirrored(src.get(), 1, 0, &all, &Color::White, 0);
    EXPECT_EQ(Rgb(*dest, 4, 0), AsStored(*dest, 0xFFFF0000));
    EXPECT_EQ(Rgb(*dest, 3, 0), AsStored(*dest, 0xFF00FF00));
    EXPECT_LE(ChannelDistance(Rgb(*dest, 2, 0), 0x000080), Step(GetParam()) + 1);
    EXPECT_EQ(Rgb(*dest, 1, 0), 0u) << "the transparent pixel is skipped";

    dest->BlitMirrored(src.get(), 1, 1, &all, &Color::White, 1);
    EXPECT_EQ(Rgb(*dest, 4, 1), AsStored(*dest, 0xFFFF0000));
    EXPECT_EQ(Rgb(*dest, 3, 1), AsStored(*dest, 0xFF00FF00));

    dest->BlitMirrored(src.get(), 1, 2, &all, &Color::White, 2);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Rgb(*dest, x, 2), 0u) << "draw mode 2 mirrored draws nothing";
}

TEST_P(SurfaceBlits, AOnePixelMirroredBlitWritesThePlainColumn)
{
    auto src = MemorySource(3, 1, {0xFF112233, 0xFF445566, 0xFF778899});
    // With a width of one, the mirrored column is 2 + 1 - 1 = 2, the same as the plain one.
    // Counting the width wrongly would move the pixel to column 1 or 3, which the comparison over
    // all four columns shows.
    const Rect one(1, 0, 1, 1);
    auto plain = FilledImage(4, 1, 0xFF000000);
    auto mirrored = FilledImage(4, 1, 0xFF000000);
    plain->Blit(src.get(), 2, 0, &one, &Color::White, 0);
    mirrored->BlitMirrored(src.get(), 2, 0, &one, &Color::White, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Stored(*plain, x, 0), Stored(*mirrored, x, 0)) << x;
    EXPECT_EQ(Rgb(*plain, 2, 0), AsStored(*plain, 0xFF445566));
}

TEST_P(SurfaceBlits, AVolatileSourceBlendsFromItsOwnPixels)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back(static_cast<std::uint32_t>(i * 17) << 24 | 0xE0A020u);
    auto src = MemorySource(16, 1, pixels);
    src->SetVolatile(true);
    const Rect all(0, 0, 16, 1);
    auto dest = FilledImage(16, 1, 0xFF2040F0);
    // The reference is drawn from a second image with the same pixels. The table pointers checked
    // below then tell what the surface blit alone did to the volatile source.
    auto twin = MemorySource(16, 1, pixels);
    const std::vector<std::uint32_t> expected = MemoryResult(*dest, twin.get(), 0, 0, all, Color::White, 0);
    dest->Blit(src.get(), 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(src->mNativeAlpha, nullptr) << "no derived tables are built";
    EXPECT_EQ(src->mRLAlpha, nullptr);
    ExpectClose(*dest, expected, 2 * Step(GetParam()) + 1);
}

TEST_P(SurfaceBlits, APalettisedSourceDrawsAsItsColours)
{
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 24; ++i)
        pixels.push_back(
            i % 4 == 0 ? 0u
                       : (i % 4 == 1 ? 0x80FF8000u : 0xFF000000u | static_cast<std::uint32_t>(i * 0x0B0905)));
    auto argb = MemorySource(6, 4, pixels);
    auto palettised = MemorySource(6, 4, pixels);
    // The 24 pixels hold 14 different colours, clear and half clear ones among them, so a palette
    // has room for each exactly. That is why the two results are compared for equality below, with
    // no tolerance.
    ASSERT_TRUE(palettised->ConvertToPalette());
    const Rect all(0, 0, 6, 4);
    const Color tint(200, 180, 90, 230);
    for (int mode = 0; mode < 2; ++mode)
    {
        auto a = FilledImage(6, 4, 0xFF406080);
        auto b = FilledImage(6, 4, 0xFF406080);
        a->Blit(argb.get(), 0, 0, &all, &tint, mode);
        b->Blit(palettised.get(), 0, 0, &all, &tint, mode);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Stored(*a, x, y), Stored(*b, x, y)) << mode << ": " << x << ", " << y;
    }
}

// Uses one layout rather than all, as the expected values are written with eight bits a channel.
// It tells two roads apart: an untinted opaque copy from surface to surface, which works on an
// image marked mNoLock, and a tinted blit, which does not.
TEST_F(SurfaceFixture, AnOpaqueSurfaceSourceIsCopiedEvenOntoAnUnlockableImage)
{
    SetUpLayout(DisplayTest::kLayouts[0]);
    auto src = FilledImage(4, 4, 0xFF123456);
    auto dest = FilledImage(4, 4, 0xFF000000);
    dest->mNoLock = true;
    const Rect all(0, 0, 4, 4);
    dest->Blit(src.get(), 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x123456u);
    EXPECT_EQ(src->mNativeAlpha, nullptr) << "the copy reads no derived tables";

    // With a tint the runs are drawn, which an unlockable image refuses.
    const Color tint(255, 0, 0, 255);
    dest->Blit(src.get(), 0, 0, &all, &tint, 0);
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x123456u);
    // The same tinted blit is repeated with the mark removed. This shows that mNoLock held it back
    // before, not the tint or the source: 0x12 * 255 / 256 comes down to 0x11.
    dest->mNoLock = false;
    dest->Blit(src.get(), 0, 0, &all, &tint, 0);
    EXPECT_EQ(Rgb(*dest, 3, 3), 0x110000u) << "red scaled by 255/256";
}

} // namespace
