// A texture's texels premultiplied for the colour its unscaled quads are mostly drawn in: made only
// once that colour's draws have led the others' by four pixels a texel, lent for that colour and
// alpha modulation alone, never for white, with each row's first and last texel that is not clear,
// and made again when another colour takes the lead or the texels change.
#include "DevicePremultipliedTexels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Tesk::DevicePremultipliedTexels;
using Tesk::DeviceTexels;

namespace
{

// Each test feeds one cache a run of pixel counts; nothing is drawn. RowsClearAtTheirEnds supplies
// the texels, and DrawIn reports one draw to Lend and returns what Lend left in the texel view.
// The cache carries its counts from one DrawIn to the next, so the order of the calls within a
// test decides its outcome. With 16 x 8 = 128 texels, the lead a colour needs is 4 x 128 = 512
// pixels.
constexpr int kTexelsAcross = 16;
constexpr int kTexelsDown = 8;
constexpr std::int64_t kTexelCount = kTexelsAcross * kTexelsDown;
constexpr std::uint32_t kFogColour = 0xFED7D7D7u;
constexpr std::uint32_t kFadeColour = 0xB3FFFFFFu;

// Rows clear at both ends by the row's number, one row all clear, texels stored with a wider stride.
std::vector<std::uint32_t> RowsClearAtTheirEnds()
{
    // The three filler texels that end each stored row are not clear, so a copy made with the
    // width in place of the stride would pick them up and fail the comparisons.
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kTexelsAcross + 3) * kTexelsDown, 0xDEADBEEFu);
    for (int y = 0; y < kTexelsDown; ++y)
        for (int x = 0; x < kTexelsAcross; ++x)
        {
            // Row 7 is clear for x below 7 and from 16 - 7 / 2 = 13 on, which leaves columns 7 to
            // 12. Row 0 has no clear texel.
            const bool clear = y == 5 || x < y || x >= kTexelsAcross - y / 2;
            texels[static_cast<std::size_t>(y) * (kTexelsAcross + 3) + x] =
                clear ? 0 : static_cast<std::uint32_t>((x * 37 + y * 101) % 255 + 1) << 24 | 0x4080C0u;
        }
    return texels;
}

// The pointers are null, or the copy at least is, when the cache lends nothing for the draw.
struct Lent
{
    const std::uint32_t* premultiplied;
    std::uint32_t tint;
    const std::int32_t* extents;
};

// The pixel count is passed as given and need not match the texture, so a test can stop one pixel
// short of the threshold. Lend writes its answer into t, whose fields are copied out before t
// goes.
Lent DrawIn(DevicePremultipliedTexels& cache, const std::vector<std::uint32_t>& texels, std::uint32_t color,
            bool modulate, std::int64_t pixels)
{
    DeviceTexels t{texels.data(), kTexelsAcross + 3, kTexelsAcross, kTexelsDown};
    cache.Lend(t, color, modulate, pixels);
    return {t.premultiplied, t.tint, t.premultipliedExtents};
}

TEST(DevicePremultipliedTexels, AreMadeOnceTheirColourHasDrawnFourPixelsATexel)
{
    const std::vector<std::uint32_t> texels = RowsClearAtTheirEnds();
    DevicePremultipliedTexels cache;
    // Three draws of 128 pixels make 384, short of 512. The fourth reaches it and is itself lent
    // the copy, so the current draw counts before the decision.
    for (int draw = 1; draw < 4; ++draw)
        EXPECT_EQ(DrawIn(cache, texels, kFogColour, true, kTexelCount).premultiplied, nullptr) << draw;
    const Lent lent = DrawIn(cache, texels, kFogColour, true, kTexelCount);
    ASSERT_NE(lent.premultiplied, nullptr);
    EXPECT_EQ(lent.tint, kFogColour);
    for (int y = 0; y < kTexelsDown; ++y)
    {
        std::vector<std::uint32_t> want(kTexelsAcross);
        Tesk::DevicePremultiply(texels.data() + y * (kTexelsAcross + 3), kTexelsAcross, kFogColour, true,
                                want.data());
        // The copy has a stride of its own, unlike the 19 of the stored texels, and the lent
        // pointer is at the first texel of row 0.
        const std::uint32_t* row = lent.premultiplied + y * Tesk::DevicePremultipliedStride(kTexelsAcross);
        EXPECT_EQ(std::vector<std::uint32_t>(row, row + kTexelsAcross), want) << "row " << y;
        // Extents come in pairs for each row, the first texel not clear and one past the last: 7
        // and 13 for row 7. An all clear row has no such texel, so only the equality of its pair
        // is checked.
        if (y == 5)
            EXPECT_EQ(lent.extents[2 * y], lent.extents[2 * y + 1]) << "the clear row";
        else
        {
            EXPECT_EQ(lent.extents[2 * y], y) << "row " << y;
            EXPECT_EQ(lent.extents[2 * y + 1], kTexelsAcross - y / 2) << "row " << y;
        }
    }
    // The same colour without alpha modulation is another colour.
    EXPECT_EQ(DrawIn(cache, texels, kFogColour, false, 1).premultiplied, nullptr);
    // The same pointer shows that the draw without modulation left the fog's copy in place.
    EXPECT_EQ(DrawIn(cache, texels, kFogColour, true, 1).premultiplied, lent.premultiplied);
}

TEST(DevicePremultipliedTexels, AColourDrawnNowAndThenNeverReplacesThem)
{
    const std::vector<std::uint32_t> texels = RowsClearAtTheirEnds();
    DevicePremultipliedTexels cache;
    ASSERT_NE(DrawIn(cache, texels, kFogColour, true, 4 * kTexelCount).premultiplied, nullptr);
    // Counted alone, the fade's 64 pixels a frame would reach 512 in the eighth frame. The fog's
    // 128 a frame outweigh them, so the fade never gains a lead however long this runs.
    for (int frame = 0; frame < 100; ++frame)
    {
        EXPECT_EQ(DrawIn(cache, texels, kFadeColour, true, kTexelCount / 2).premultiplied, nullptr) << frame;
        EXPECT_EQ(DrawIn(cache, texels, kFogColour, true, kTexelCount).tint, kFogColour) << frame;
    }
}

TEST(DevicePremultipliedTexels, AreNeverLentForWhiteThoughWhiteDrawsCount)
{
    const std::vector<std::uint32_t> texels = RowsClearAtTheirEnds();
    DevicePremultipliedTexels cache;
    // White passes 512 pixels in its fourth frame and still gets nothing. Its draws also hold back
    // the fade, which at half white's rate would otherwise reach the threshold in frame eight.
    for (int frame = 0; frame < 100; ++frame)
    {
        EXPECT_EQ(DrawIn(cache, texels, 0xFFFFFFFFu, true, kTexelCount).premultiplied, nullptr) << frame;
        EXPECT_EQ(DrawIn(cache, texels, kFadeColour, true, kTexelCount / 2).premultiplied, nullptr) << frame;
    }
}

TEST(DevicePremultipliedTexels, AreMadeAgainForAColourThatTakesTheLead)
{
    const std::vector<std::uint32_t> texels = RowsClearAtTheirEnds();
    DevicePremultipliedTexels cache;
    ASSERT_NE(DrawIn(cache, texels, kFogColour, true, 4 * kTexelCount).premultiplied, nullptr);
    // The fog's lead is spent making its texels: the fade leads from its first draw.
    EXPECT_EQ(DrawIn(cache, texels, kFadeColour, true, 4 * kTexelCount - 1).premultiplied, nullptr);
    const Lent fade = DrawIn(cache, texels, kFadeColour, true, 1);
    ASSERT_NE(fade.premultiplied, nullptr);
    EXPECT_EQ(fade.tint, kFadeColour);
    std::vector<std::uint32_t> want(kTexelsAcross);
    Tesk::DevicePremultiply(texels.data(), kTexelsAcross, kFadeColour, true, want.data());
    EXPECT_EQ(std::vector<std::uint32_t>(fade.premultiplied, fade.premultiplied + kTexelsAcross), want);
    // Only one colour's copy is lent at a time: the fog has lost its own, and 128 pixels do not
    // win it back.
    EXPECT_EQ(DrawIn(cache, texels, kFogColour, true, kTexelCount).premultiplied, nullptr);
}

TEST(DevicePremultipliedTexels, ChangedTexelsAreMadeAgainOnlyOnceTheyPay)
{
    std::vector<std::uint32_t> texels = RowsClearAtTheirEnds();
    DevicePremultipliedTexels cache;
    ASSERT_NE(DrawIn(cache, texels, kFogColour, true, 4 * kTexelCount).premultiplied, nullptr);
    // The texel is changed in place, so the vector's address and size stay the same; Clear is what
    // tells the cache that the contents differ.
    texels[0] = 0xFF123456u;
    cache.Clear();
    // The 512 pixels drawn before Clear no longer help: the full threshold must be drawn again,
    // here as 511 and then 1.
    EXPECT_EQ(DrawIn(cache, texels, kFogColour, true, 4 * kTexelCount - 1).premultiplied, nullptr);
    const Lent lent = DrawIn(cache, texels, kFogColour, true, 1);
    ASSERT_NE(lent.premultiplied, nullptr);
    std::vector<std::uint32_t> want(kTexelsAcross);
    Tesk::DevicePremultiply(texels.data(), kTexelsAcross, kFogColour, true, want.data());
    EXPECT_EQ(std::vector<std::uint32_t>(lent.premultiplied, lent.premultiplied + kTexelsAcross), want);
    EXPECT_EQ(lent.extents[0], 0);
}

} // namespace
