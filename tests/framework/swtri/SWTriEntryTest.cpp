// The image-facing entry: flags decided from the texture and the colour.

#include "Color.h"
#include "MemoryImage.h"
#include "SWTriDrawTriangleStrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kSize = 8;

// A 2 by 2 texture of one texel value and an 8 by 8 target filled with a known colour, so that an
// untouched pixel can be told from a drawn one.
struct Entry
{
    MemoryImage texture{nullptr};
    std::vector<std::uint32_t> dest = std::vector<std::uint32_t>(kSize * kSize, 0xFF405060u);
    Rect clip{0, 0, kSize, kSize};

    explicit Entry(std::uint32_t texel)
    {
        texture.Create(2, 2);
        std::uint32_t* bits = texture.GetBits();
        for (int i = 0; i < 4; ++i)
            bits[i] = texel;
        texture.NotifyBitsChanged();
    }
    void Draw(const Color& color, bool bilinear = false, int count = 4)
    {
        // Every corner has the same coordinates, 0.25 * 2 = 0.5, the centre of the first texel, so
        // the whole square samples a single point and one pixel can speak for all.
        const TriVertex quad[4] = {{0, 0, 0.25f, 0.25f, 0},
                                   {kSize, 0, 0.25f, 0.25f, 0},
                                   {0, kSize, 0.25f, 0.25f, 0},
                                   {kSize, kSize, 0.25f, 0.25f, 0}};
        SWTriDrawTriangleStrip(quad, count, &texture, &color, 0, &clip, dest.data(), kSize * 4, 0x8888,
                               bilinear, false);
    }
};

TEST(SWTriEntry, OpaqueWhiteIsNotATint)
{
    Entry plain(0xFFFFFFFFu);
    plain.Draw(Color(255, 255, 255, 255));
    EXPECT_EQ(plain.dest[0], 0xFFFFFFFFu);
    // The first pixel lies in the strip's first triangle and the last in its second, so both are
    // checked.
    EXPECT_EQ(plain.dest[kSize * kSize - 1], 0xFFFFFFFFu);
    Entry tinted(0xFFFFFFFFu);
    tinted.Draw(Color(255, 255, 255, 254)); // alpha 254 tints: the texel comes out one step darker
    EXPECT_EQ(tinted.dest[0], 0xFFFEFEFEu);
}

TEST(SWTriEntry, TransparentTexturesBlend)
{
    Entry clear(0x00FFFFFFu);
    clear.Draw(Color::White);
    EXPECT_EQ(clear.dest[0], 0xFF405060u); // skipped, where the opaque routine would write black
    EXPECT_TRUE(clear.texture.mHasTrans);
}

TEST(SWTriEntry, BilinearTakesTheBlendedRoutine)
{
    Entry e(0xFFFFFFFFu);
    e.Draw(Color::White, true);
    // The same draw without filtering leaves 0xFFFFFFFF, so the darker value shows which routine
    // ran.
    EXPECT_EQ(e.dest[0], 0xFFFDFDFDu); // one texel centre: filtered alpha 254 writes opaque
}

TEST(SWTriEntry, TwoVerticesDrawNothingButUpdateTheAlphaFlags)
{
    Entry e(0x80FFFFFFu);
    // Two vertices make no triangle, so the target keeps its fill, but the texture's alpha must
    // already have been looked at by then.
    e.Draw(Color::White, false, 2);
    EXPECT_TRUE(e.texture.mHasAlpha);
    EXPECT_EQ(e.dest, std::vector<std::uint32_t>(kSize * kSize, 0xFF405060u));
}

TEST(SWTriEntry, ColourComponentsOutsideTheByteAreHeld)
{
    Entry e(0xFFFFFFFFu);
    e.Draw(Color(300, -20, 255, 255));
    // Red 300 is held at 255 and green -20 at 0; wrapping to a byte would give 44 and 236. The
    // colour is then a tint, hence FE and not FF.
    EXPECT_EQ(e.dest[0], 0xFFFE00FEu);
}

} // namespace
