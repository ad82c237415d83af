/*
 * Checks how MemoryImage draws one image into another: at sub-pixel positions, rotated, stretched,
 * through a matrix and as triangles. Sources are filled by the helpers, drawn with a clip and a
 * tint, and the destination is then read back. Expected pixels come from integer arithmetic worked
 * out by hand, from two plain reference filters for enlarging and shrinking, or from a second
 * drawing that must give the same result. Pixel comparisons are exact, so the place where each
 * division rounds down is part of what is tested.
 */
#include "Color.h"
#include "DoubleRect.h"
#include "ImageHelpers.h"
#include "MemoryImage.h"
#include "Transform2D.h"
#include "TriVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using Tesk::Color;
using Tesk::DoubleRect;
using Tesk::MemoryImage;
using Tesk::Rect;
using namespace TeskTest;

namespace
{

// An opaque background that the drawing tests use to recognise pixels that were left alone.
constexpr std::uint32_t kGrey = 0xFF404040;

// Takes alpha last but packs it into the top byte: (255, 100, 0, 255) gives 0xFFFF6400. Values are
// not masked, so each must lie in 0 to 255 or it spills into its neighbour.
std::uint32_t Channels(int r, int g, int b, int a)
{
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

} // namespace

TEST(BlitRotated, SubPixelBlitAtIntegerPositionLeavesTheMarginsOut)
{
    auto src = MakeFilled(10, 10, Channels(255, 100, 0, 255));
    auto dest = MakeFilled(30, 30, kGrey);
    const Rect whole(0, 0, 10, 10), clip(0, 0, 30, 30);
    dest->BlitF(src.get(), 5.0f, 7.0f, &whole, &clip, &Color::White, 0);
    EXPECT_TRUE(src->mDrawn);
    // The whole destination is scanned, so a stray write outside the 8 by 9 drawn pixels also
    // fails.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            // Columns follow the rule for a positive step (source columns 1 to 8), rows the rule
            // for a zero step (source rows 0 to 8).
            const bool inner = x >= 6 && x <= 13 && y >= 7 && y <= 15;
            // floor(ch * 254 / 256): 255 becomes 253 and 100 becomes 99.
            EXPECT_EQ(At(*dest, x, y), inner ? Channels(253, 99, 0, 255) : kGrey) << x << "," << y;
        }
}

TEST(BlitRotated, BoundsOfAQuarterTurn)
{
    float x = 20.0f, y = 30.0f;
    const Rect src(0, 0, 10, 4), clip(0, 0, 100, 100);
    DoubleRect bounds;
    // The turning point is (20 + 5, 30 + 2) = (25,32). A quarter turn swaps the sides, so the box
    // is 4 wide and 10 high around it and starts at (25 - 2, 32 - 5) = (23,27).
    ASSERT_TRUE(MemoryImage::GetRotatedBlitBounds(&x, &y, &src, &clip, M_PI / 2, &bounds, 5.0f, 2.0f));
    EXPECT_NEAR(bounds.mX, 23.0, 1e-4);
    EXPECT_NEAR(bounds.mY, 27.0, 1e-4);
    EXPECT_NEAR(bounds.mWidth, 4.0, 1e-4);
    EXPECT_NEAR(bounds.mHeight, 10.0, 1e-4);

    const Rect far(200, 200, 10, 10);
    DoubleRect untouched(1, 2, 3, 4);
    // When the turned rectangle misses the clip, the call returns false and leaves the output as
    // it was, so callers must test the result before using the bounds.
    EXPECT_FALSE(MemoryImage::GetRotatedBlitBounds(&x, &y, &src, &far, M_PI / 2, &untouched, 5.0f, 2.0f));
    EXPECT_EQ(untouched, DoubleRect(1, 2, 3, 4));
}

TEST(BlitRotated, QuarterTurnMovesPixelsAboutTheCentre)
{
    // A 2-wide column of red on the left of a white 6 x 6 square, turned by pi/2.
    auto src = MakeImage(6, 6, [](int x, int) { return x < 3 ? 0xFFFF0000u : 0xFFFFFFFFu; });
    auto dest = MakeFilled(20, 20, 0xFF000000);
    const Rect whole(0, 0, 6, 6), clip(0, 0, 20, 20);
    // The pivot (3,3) lies at (10,10) in the destination. The source's red half, columns 0 to 2,
    // ends up below that point and its white half above it. Full channels come out as 253, or
    // 0xFD, as in the unrotated blit.
    dest->BlitRotated(src.get(), 7.0f, 7.0f, &whole, &clip, &Color::White, 0, M_PI / 2, 3.0f, 3.0f);
    // Screen y points down and a positive angle turns counter-clockwise: the left side goes down.
    EXPECT_EQ(At(*dest, 10, 12) & 0x00FFFFFF, 0x00FD0000u);
    EXPECT_EQ(At(*dest, 10, 9) & 0x00FFFFFF, 0x00FDFDFDu);
    EXPECT_EQ(At(*dest, 2, 2), 0xFF000000u);
}

TEST(BlitRotated, TransparentSourceWritesNothingAndAdditiveKeepsAlpha)
{
    // The hidden colour is white, so a blend that ignored alpha would show up at once.
    auto clear = MakeFilled(8, 8, 0x00FFFFFF);
    auto dest = MakeImage(16, 16, Pattern);
    const auto before = Pixels(*dest);
    const Rect whole(0, 0, 8, 8), clip(0, 0, 16, 16);
    dest->BlitRotated(clear.get(), 3.3f, 2.7f, &whole, &clip, &Color::White, 0, 0.7, 4.0f, 4.0f);
    // Draw mode 1 adds the source to the destination. It too has to weight the source by its
    // alpha, or this call would brighten the pattern.
    dest->BlitRotated(clear.get(), 3.3f, 2.7f, &whole, &clip, &Color::White, 1, 0.7, 4.0f, 4.0f);
    EXPECT_EQ(Pixels(*dest), before);

    auto white = MakeFilled(8, 8, 0xFFFFFFFF);
    auto target = MakeFilled(16, 16, Channels(10, 20, 30, 77));
    target->BlitF(white.get(), 2.0f, 2.0f, &whole, &clip, &Color::White, 1);
    // 254 added, saturated; alpha unchanged.
    EXPECT_EQ(At(*target, 5, 5), Channels(255, 255, 255, 77));
    // The blit starts at column 2, but source column 0 is left out, so the first column written is
    // 3.
    EXPECT_EQ(At(*target, 2, 2), Channels(10, 20, 30, 77));
}

TEST(BlitRotated, TintedAdditiveScalesTheAmounts)
{
    auto white = MakeFilled(6, 6, 0xFFFFFFFF);
    auto dest = MakeFilled(12, 12, Channels(10, 20, 30, 77));
    const Rect whole(0, 0, 6, 6), clip(0, 0, 12, 12);
    const Color tint(255, 0, 128, 255);
    // Red would reach 10 + 252 = 262 and stops at 255, green stays at 20, and blue becomes 30 +
    // 126 = 156.
    dest->BlitF(white.get(), 0.0f, 0.0f, &whole, &clip, &tint, 1);
    // Amount 253 times k = c * c_a / 255, / 256: red 252, green 0, blue 126; alpha kept.
    EXPECT_EQ(At(*dest, 2, 2), Channels(255, 20, 156, 77));
}

TEST(BlitRotated, TranslucentDestinationAndTint)
{
    auto src = MakeFilled(6, 6, Channels(200, 100, 50, 255));
    auto dest = MakeFilled(12, 12, 0);
    const Rect whole(0, 0, 6, 6), clip(0, 0, 12, 12);
    const Color tint(128, 255, 0, 128);
    dest->BlitF(src.get(), 0.0f, 0.0f, &whole, &clip, &tint, 0);
    // A = (254 * 128) >> 8 = 127; colours floor(c * 127 / 256) * (tint + 1) / 256; over
    // transparent black k = total = 127 and the alpha is 126.
    const std::uint32_t r = ((200 * 127 / 256) * 129) / 256, g = ((100 * 127 / 256) * 256) / 256;
    // Here r is floor(99 * 129 / 256) = 49 and g is 49 as well. These are already weighted by
    // alpha, so over a transparent destination they are divided by k again: 256 * 49 / 127 gives
    // 98 for both. Blue is 0 because its tint is 0.
    const std::uint32_t k = 127;
    const std::uint32_t expected = (k - 1) << 24 | ((256 * r) / k) << 16 | ((256 * g) / k) << 8 | 0;
    EXPECT_EQ(At(*dest, 2, 2), expected);
}

TEST(BlitRotated, SourceRectanglePastTheImageIsClipped)
{
    auto src = MakeImage(8, 8, Pattern);
    const Rect clip(0, 0, 40, 40);
    for (double angle : {0.0, 0.4, 2.5})
    {
        auto a = MakeFilled(40, 40, kGrey);
        auto b = MakeFilled(40, 40, kGrey);
        // Cutting the first rectangle to the 8 by 8 image takes 3 columns and 2 rows off its top
        // left. The position must move by the same amount, 10 to 13 and 12 to 14, and the pivot
        // back, 7 to 4 and 6 to 4, or the picture would shift or turn about another point.
        const Rect past(-3, -2, 14, 12), inside(0, 0, 8, 8);
        a->BlitRotated(src.get(), 10.0f, 12.0f, &past, &clip, &Color::White, 0, angle, 7.0f, 6.0f);
        b->BlitRotated(src.get(), 13.0f, 14.0f, &inside, &clip, &Color::White, 0, angle, 4.0f, 4.0f);
        EXPECT_EQ(Pixels(*a), Pixels(*b)) << angle;
    }
}

TEST(BlitRotated, ManyAnglesStayInsideSourceAndClip)
{
    auto src = MakeImage(13, 9, Pattern);
    auto palette = MakeImage(13, 9, [](int x, int y) { return (x + y) % 2 ? 0xFF102030u : 0x80FFEEDDu; });
    ASSERT_TRUE(palette->ConvertToPalette());
    const Rect whole(0, 0, 13, 9), part(2, 1, 7, 6), clip(3, 4, 25, 21);
    for (int i = 0; i < 64; ++i)
    {
        auto dest = MakeFilled(32, 30, kGrey);
        // The angles run from -5 to about 18.3 radians, so negative angles and more than one full
        // turn are covered. The positions move from outside the top left of the clip across it and
        // past its right edge.
        const double angle = i * 0.37 - 5.0;
        const float x = -6.0f + i * 0.61f, y = -4.0f + i * 0.43f;
        dest->BlitRotated(src.get(), x, y, &whole, &clip, &Color::White, 0, angle, 6.5f, 4.5f);
        dest->BlitRotated(palette.get(), x, y, &part, &clip, &Color::White, 0, angle, 1.0f, 2.0f);
        const Color tint(90, 30, 200, 180);
        dest->BlitRotated(src.get(), x, y, &part, &clip, &tint, 1, angle, 0.0f, 0.0f);
        for (int py = 0; py < 30; ++py)
            for (int px = 0; px < 32; ++px)
            {
                // The clip covers columns 3 to 27 and rows 4 to 24; pixels outside must still be
                // grey after the three draws.
                if (px < 3 || py < 4 || px >= 28 || py >= 25)
                {
                    ASSERT_EQ(At(*dest, px, py), kGrey) << i;
                }
            }
        // The guard word sits directly after the last pixel, so a changed value means that a draw
        // wrote past the end of the buffer.
        ASSERT_EQ(dest->GetBits()[32 * 30], MemoryImage::kGuardWord);
    }
    EXPECT_NE(palette->mColorIndices, nullptr); // drawing from it kept the palette
}

TEST(BlitStretched, RectsOfTheExample)
{
    const Rect dest(0, 0, 200, 100), src(0, 0, 100, 50), clip(50, 0, 100, 100);
    DoubleRect s;
    Rect d;
    // The scale is 2 destination pixels per source pixel. The clip keeps columns 50 to 149, which
    // come from source columns 25 to 74.
    ASSERT_TRUE(MemoryImage::GetStretchedBlitRects(&src, &clip, &dest, &s, &d));
    EXPECT_EQ(d, Rect(50, 0, 100, 100));
    EXPECT_EQ(s, DoubleRect(25, 0, 50, 50));

    ASSERT_TRUE(MemoryImage::GetMirroredStretchedBlitRects(&src, &clip, &dest, &s, &d));
    EXPECT_EQ(d, Rect(50, 0, 100, 100));
    EXPECT_EQ(s, DoubleRect(25, 0, 50, 50)); // clipped 50 on each side: symmetric

    const Rect leftClip(0, 0, 60, 100);
    // The clip removes 140 destination columns on the right, or 70 in the source. Mirrored, they
    // come off the left, which leaves 30 columns starting at 70.
    ASSERT_TRUE(MemoryImage::GetMirroredStretchedBlitRects(&src, &leftClip, &dest, &s, &d));
    EXPECT_EQ(d, Rect(0, 0, 60, 100));
    EXPECT_EQ(s, DoubleRect(70, 0, 30, 50)); // the destination's right part comes off the source's left

    // Both failures return false: a clip that misses the destination, and a destination of width
    // 0, for which there is no scale.
    const Rect away(300, 300, 10, 10), empty(0, 0, 0, 10);
    EXPECT_FALSE(MemoryImage::GetStretchedBlitRects(&src, &away, &dest, &s, &d));
    EXPECT_FALSE(MemoryImage::GetStretchedBlitRects(&src, &clip, &empty, &s, &d));
}

TEST(BlitStretched, FilteredEnlargeOfTwoByTwoIsOpaque)
{
    const std::uint32_t p00 = Channels(255, 0, 0, 255), p10 = Channels(0, 255, 0, 255);
    const std::uint32_t p01 = Channels(0, 0, 255, 255), p11 = Channels(100, 100, 100, 255);
    auto src =
        MakeImage(2, 2, [&](int x, int y) { return y == 0 ? (x == 0 ? p00 : p10) : (x == 0 ? p01 : p11); });
    // Both backgrounds are black and differ in alpha alone. At coverage 255 the old colour would
    // keep a weight of 1 in 256, which adds nothing for black, so the same corner values hold for
    // both.
    for (std::uint32_t background : {0u, 0xFF000000u})
    {
        auto dest = MakeFilled(4, 4, background);
        const Rect d(0, 0, 4, 4), s(0, 0, 2, 2), clip(0, 0, 4, 4);
        dest->BlitStretched(src.get(), &d, &s, &clip, &Color::White, 0, false);
        for (std::uint32_t p : Pixels(*dest))
            EXPECT_EQ(p >> 24, 255u);
        // Corners reproduce the source corners: full weight, then floor(ch * 255 / 256).
        EXPECT_EQ(At(*dest, 0, 0), Channels(254, 0, 0, 255));
        EXPECT_EQ(At(*dest, 3, 0), Channels(0, 254, 0, 255));
        EXPECT_EQ(At(*dest, 0, 3), Channels(0, 0, 254, 255));
        EXPECT_EQ(At(*dest, 3, 3), Channels(99, 99, 99, 255));
    }
}

// The enlarging filter written out plainly from its formulas, to check the fast code on
// translucent destinations and odd widths.
static std::vector<std::uint32_t> ReferenceEnlarge(MemoryImage& src, MemoryImage& dest, int I, int J)
{
    const int sw = src.mWidth, sh = src.mHeight;
    std::vector<std::uint32_t> out = Pixels(dest);
    const double f = (sw - 1.0) / (I - 1), m = (sh - 1.0) / (J - 1);
    for (int r = 0; r < J; ++r)
        for (int j = 0; j < I; ++j)
        {
            const double t = f * j, v = m * r;
            const int i0 = static_cast<int>(t), o = static_cast<int>(v);
            // The horizontal weights add up to 257 and the vertical ones to 256. For the step 4 /
            // 6 and j = 1, t is 0.667, so the left pixel gets 85 and the right one 172. Truncation
            // loses nothing from the sum, and a uniform 255 stays 255 after the shift by 16.
            const int w = static_cast<int>((1 - (t - i0)) * 257), M = static_cast<int>((1 - (v - o)) * 256);
            // The last column and row have no neighbour, so the index stops at the edge. There the
            // neighbour is the same pixel, and the split of the weights no longer matters.
            const int i1 = std::min(i0 + 1, sw - 1), o2 = std::min(o + 1, sh - 1);
            std::uint32_t ch[4];
            for (int c = 0; c < 4; ++c)
            {
                auto h = [&](int y) {
                    return w * static_cast<int>((At(src, i0, y) >> (8 * c)) & 0xFF) +
                           (257 - w) * static_cast<int>((At(src, i1, y) >> (8 * c)) & 0xFF);
                };
                ch[c] = static_cast<std::uint32_t>(M * h(o) + (256 - M) * h(o2)) >> 16;
            }
            std::uint32_t& d = out[r * dest.mWidth + j];
            const std::uint32_t o8 = ch[3];
            // Without coverage the destination keeps its exact value, instead of passing through a
            // blend.
            if (o8 == 0)
                continue;
            std::uint32_t px = 0;
            // The old and the new share are each rounded down before they are added. Dividing
            // their sum once could give a result one higher.
            for (int c = 0; c < 3; ++c)
                px |= ((((d >> (8 * c)) & 0xFF) * (256 - o8)) / 256 + (ch[c] * o8) / 256) << (8 * c);
            // Alpha grows towards 255 by the covered share: 16 with coverage 128 gives 16 + 239 *
            // 128 / 255 = 135, and full coverage always gives 255.
            const std::uint32_t da = d >> 24;
            d = px | (da + ((255 - da) * o8) / 255) << 24;
        }
    return out;
}

TEST(BlitStretched, FilteredEnlargeMatchesItsFormulas)
{
    auto src = MakeImage(5, 4, Pattern);
    for (int size : {7, 9, 12, 13})
    {
        // The added bit raises the pattern's alphas from 0, 128 and 255 to 16, 144 and 255, so the
        // destination is partly translucent but never fully transparent.
        auto dest = MakeImage(size, size, [](int x, int y) { return Pattern(x + 3, y + 1) | 0x10000000u; });
        // The reference reads the destination's old pixels, so it has to run before the blit
        // changes them.
        const auto expected = ReferenceEnlarge(*src, *dest, size, size);
        const Rect d(0, 0, size, size), s(0, 0, 5, 4);
        dest->BlitStretched(src.get(), &d, &s, &d, &Color::White, 0, false);
        EXPECT_EQ(Pixels(*dest), expected) << size;
    }
}

// The shrinking filter written out plainly from its formulas (whole source, no clipping).
static std::vector<std::uint32_t> ReferenceShrink(MemoryImage& src, MemoryImage& dest, int I, int J)
{
    const int sw = src.mWidth, sh = src.mHeight;
    // Per axis: for each source index, its first cell, and the weights into that cell and the next.
    auto weights = [](int n, int size, int scale, std::vector<int>& cell, std::vector<int>& wa,
                      std::vector<int>& wb) {
        // The width of one source pixel measured in destination cells. It is below 1 when
        // shrinking, so a source pixel touches at most two cells per axis, which is why two
        // weights are enough.
        const double h = static_cast<double>(size) / n;
        for (int i = 0; i < n; ++i)
        {
            // Cells are counted from 1. With 40 columns shrunk to 16, h is 0.4 and column 2 runs
            // from 1.8 to 2.2, so cells 1 and 2 each get int(0.2 * 257) = 51. Column 0 lies wholly
            // in cell 1 and gives it int(0.4 * 257) = 102.
            const double l = 1 + h * i;
            const int a = static_cast<int>(std::floor(l)), b = static_cast<int>(std::floor(l + h));
            cell.push_back(a);
            wa.push_back(a == b ? static_cast<int>(h * scale) : static_cast<int>((b - l) * scale));
            wb.push_back(a == b ? 0 : static_cast<int>((h + l - b) * scale));
        }
    };
    std::vector<int> cx, wxa, wxb, cy, wya, wyb;
    weights(sw, I, 257, cx, wxa, wxb);
    weights(sh, J, 256, cy, wya, wyb);
    // Four channel sums per cell. The extra rows and columns hold the unused cell 0 and the
    // entries after the last cell, which the loop below also addresses, even when the weight is 0.
    std::vector<std::int64_t> sums(static_cast<std::size_t>(J + 4) * (I + 4) * 4, 0);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const std::int64_t v = (At(src, x, y) >> (8 * c)) & 0xFF;
                const int rows[2] = {cy[y], cy[y] + 1}, cols[2] = {cx[x], cx[x] + 1};
                const int wr[2] = {wya[y], wyb[y]}, wc[2] = {wxa[x], wxb[x]};
                // Spreads the pixel over up to four cells, each weighted by its row share times
                // its column share.
                for (int r = 0; r < 2; ++r)
                    for (int k = 0; k < 2; ++k)
                        sums[(static_cast<std::size_t>(rows[r]) * (I + 4) + cols[k]) * 4 + c] +=
                            wr[r] * wc[k] * v;
            }
    std::vector<std::uint32_t> out = Pixels(dest);
    for (int r = 0; r < J; ++r)
        for (int j = 0; j < I; ++j)
        {
            // The + 1 skips the unused first row and column, so destination pixel (0,0) reads cell
            // (1,1).
            const std::int64_t* cell = &sums[(static_cast<std::size_t>(r + 1) * (I + 4) + j + 1) * 4];
            // The weights of a fully covered cell come to about 257 * 256, so the shift by 16
            // brings the sum back to 0 to 255.
            const std::uint32_t o8 = static_cast<std::uint32_t>(cell[3] >> 16);
            std::uint32_t& d = out[r * dest.mWidth + j];
            if (o8 == 0)
                continue;
            std::uint32_t px = 0;
            for (int c = 0; c < 3; ++c)
                px |= ((((d >> (8 * c)) & 0xFF) * (256 - o8)) / 256 +
                       (static_cast<std::uint32_t>(cell[c] >> 16) * o8) / 256)
                      << (8 * c);
            const std::uint32_t da = d >> 24;
            d = px | (da + ((255 - da) * o8) / 255) << 24;
        }
    return out;
}

TEST(BlitStretched, FilteredShrinkMatchesItsFormulas)
{
    auto src = MakeImage(40, 31, Pattern);
    // The sizes stay below the source height of 31, so both axes shrink. None divides 40 or 31
    // evenly, so some source pixels are split between cells.
    for (int size : {9, 16, 19, 27})
    {
        auto dest = MakeImage(size, size, [](int x, int y) { return Pattern(x + 3, y + 1) | 0x10000000u; });
        const auto expected = ReferenceShrink(*src, *dest, size, size);
        const Rect d(0, 0, size, size), s(0, 0, 40, 31);
        dest->BlitStretched(src.get(), &d, &s, &d, &Color::White, 0, false);
        EXPECT_EQ(Pixels(*dest), expected) << size;
    }
}

TEST(BlitStretched, FilteredShrinkAveragesAreas)
{
    auto src = MakeFilled(4, 4, Channels(200, 100, 50, 255));
    auto dest = MakeFilled(2, 2, 0);
    const Rect d(0, 0, 2, 2), s(0, 0, 4, 4), clip(0, 0, 2, 2);
    // Each cell takes 2 by 2 source pixels with weights 128 and 128, which add up to exactly
    // 65536. The average is therefore exact, and the 199 for 200 comes from the final blend,
    // floor(200 * 255 / 256).
    dest->BlitStretched(src.get(), &d, &s, &clip, &Color::White, 0, false);
    for (std::uint32_t p : Pixels(*dest))
        EXPECT_EQ(p, Channels(199, 99, 49, 255));

    // Half the source transparent: the coverage alpha halves.
    auto half = MakeImage(4, 4, [](int x, int) { return x < 2 ? 0xFFFFFFFFu : 0x00000000u; });
    // The four columns weigh 64 each and two of them are opaque: 128 * 256 * 255 shifted right by
    // 16 is 127.
    auto target = MakeFilled(1, 1, 0);
    const Rect one(0, 0, 1, 1);
    target->BlitStretched(half.get(), &one, &s, &one, &Color::White, 0, false);
    EXPECT_EQ(At(*target, 0, 0) >> 24, 127u);
}

TEST(BlitStretched, FullyTransparentSourceWritesNothing)
{
    auto clear = MakeFilled(5, 3, 0x00FF00FF);
    auto dest = MakeImage(20, 20, Pattern);
    const auto before = Pixels(*dest);
    const Rect s(0, 0, 5, 3), clip(0, 0, 20, 20);
    // The first rectangle enlarges the 5 by 3 source and the second shrinks it, so both filters
    // and the fast path are covered. The source's hidden magenta must not leak through.
    for (const Rect& d : {Rect(1, 1, 17, 9), Rect(2, 2, 3, 2)})
    {
        dest->BlitStretched(clear.get(), &d, &s, &clip, &Color::White, 0, false);
        dest->BlitStretched(clear.get(), &d, &s, &clip, &Color::White, 0, true);
    }
    EXPECT_EQ(Pixels(*dest), before);
}

TEST(BlitStretched, SourceRectanglePastTheImageIsClipped)
{
    auto src = MakeImage(4, 4, Pattern);
    const Rect clip(0, 0, 30, 30);
    for (bool fast : {false, true})
    {
        auto a = MakeFilled(30, 30, kGrey);
        auto b = MakeFilled(30, 30, kGrey);
        // The scale is 2 on both axes. Two source columns lie left of the image, so the
        // destination moves right by 4 and narrows to 8; four rows lie below it, so the height
        // halves to 8.
        const Rect pastDest(0, 0, 12, 16), past(-2, 0, 6, 8);
        const Rect insideDest(4, 0, 8, 8), inside(0, 0, 4, 4);
        a->BlitStretched(src.get(), &pastDest, &past, &clip, &Color::White, 0, fast);
        b->BlitStretched(src.get(), &insideDest, &inside, &clip, &Color::White, 0, fast);
        EXPECT_EQ(Pixels(*a), Pixels(*b)) << fast;
    }
}

TEST(BlitStretched, FastStretchIsNearestNeighbour)
{
    auto src = MakeImage(3, 2, [](int x, int y) { return Channels(x * 100, y * 100, 7, 255); });
    auto dest = MakeFilled(6, 4, 0);
    const Rect d(0, 0, 6, 4), s(0, 0, 3, 2);
    dest->BlitStretched(src.get(), &d, &s, &d, &Color::White, 0, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Over transparent black the untinted blend gives alpha 255 and floor(s * 255 / 256).
            const int r = (x / 2) * 100 * 255 / 256, g = (y / 2) * 100 * 255 / 256;
            // Columns 4 and 5 both read source column 2, where 200 becomes 199; the constant blue
            // 7 becomes 6.
            EXPECT_EQ(At(*dest, x, y), Channels(r, g, 7 * 255 / 256, 255)) << x << "," << y;
        }
}

// A tinted or faded fast stretch draws like the tinted normal blit (here at scale 1).
TEST(BlitStretched, TintedFastStretchMatchesTheTintedBlit)
{
    auto src = MakeImage(9, 7, Pattern);
    // The destination ends at (12,9), inside the 16 by 12 image, so the clip removes nothing and
    // the plain blit, which is given no clip, covers the same pixels.
    const Rect s(0, 0, 9, 7), d(3, 2, 9, 7), clip(0, 0, 16, 12);
    for (const Color& c :
         {Color(255, 255, 255, 128), Color(90, 90, 90, 255), Color(255, 40, 10, 200), Color::White})
    {
        auto fast = MakeImage(16, 12, Pattern);
        auto blit = MakeImage(16, 12, Pattern);
        // The two destinations get the same alpha flags before drawing, so that a difference in
        // the result comes from the drawing call.
        fast->ForceAlphaFlags(true, true);
        blit->ForceAlphaFlags(true, true);
        fast->BlitStretched(src.get(), &d, &s, &clip, &c, 0, true);
        blit->Blit(src.get(), 3, 2, &s, &c, 0);
        EXPECT_EQ(Pixels(*fast), Pixels(*blit)) << c.mRed << "," << c.mAlpha;
    }
}

TEST(BlitStretched, PalettisedSourceDrawsLikeItsPixels)
{
    auto argb = MakeImage(7, 5, [](int x, int y) { return (x * y) % 3 ? 0xFF2080F0u : 0x80102030u; });
    // A second image with the same pixels is needed because the conversion below changes its image
    // in place.
    auto pal = MakeImage(7, 5, [](int x, int y) { return (x * y) % 3 ? 0xFF2080F0u : 0x80102030u; });
    ASSERT_TRUE(pal->ConvertToPalette());
    const Rect s(0, 0, 7, 5), clip(0, 0, 20, 20);
    // One rectangle enlarges the source and the other shrinks it, each with the filter and with
    // the fast path.
    for (const Rect& d : {Rect(1, 1, 15, 11), Rect(0, 0, 4, 3)})
        for (bool fast : {false, true})
        {
            auto a = MakeFilled(20, 20, kGrey);
            auto b = MakeFilled(20, 20, kGrey);
            a->BlitStretched(argb.get(), &d, &s, &clip, &Color::White, 0, fast);
            b->BlitStretched(pal.get(), &d, &s, &clip, &Color::White, 0, fast);
            EXPECT_EQ(Pixels(*a), Pixels(*b));
        }
    // Reading pixels for the stretches must not turn the source back into a 32-bit image.
    EXPECT_NE(pal->mColorIndices, nullptr);
}

// At scale 1 the rows of a 32-bit source are read in place; a palettised source of the same
// pixels still goes through the gathered row. Both must give the same pixels, tinted or not,
// from inside the source and clipped on every side.
TEST(BlitStretched, FastStretchAtScaleOneReadsRowsLikeTheGather)
{
    const auto pixel = [](int x, int y) {
        const std::uint32_t colours[] = {0xFF2080F0u, 0x80102030u, 0x00000000u, 0xFFFFFFFFu, 0x40FF0000u};
        // One step in x moves the index by 3 and one step in y by 7, modulo 5. Direct neighbours
        // thus differ in colour, and a row or column read one off shows up.
        return colours[(x * 3 + y * 7) % 5];
    };
    auto argb = MakeImage(13, 9, pixel);
    auto pal = MakeImage(13, 9, pixel);
    ASSERT_TRUE(pal->ConvertToPalette());
    const Rect clip(1, 2, 17, 13);
    const Rect sources[] = {Rect(0, 0, 13, 9), Rect(2, 1, 9, 6), Rect(5, 3, 1, 1)};
    const Color colours[] = {Color::White, Color(90, 90, 90, 200), Color(255, 40, 10, 128)};
    // The destination at (3,4) lies inside the clip. The one at (-2,-1) crosses its left and top
    // edges, or misses it for the 1 by 1 source, and the one at (12,9) passes the right edge for
    // the two larger sources.
    for (const Rect& s : sources)
        for (const Rect& d : {Rect(3, 4, s.mWidth, s.mHeight), Rect(-2, -1, s.mWidth, s.mHeight),
                              Rect(12, 9, s.mWidth, s.mHeight)})
            for (const Color& c : colours)
            {
                auto a = MakeImage(20, 16, Pattern);
                auto b = MakeImage(20, 16, Pattern);
                a->BlitStretched(argb.get(), &d, &s, &clip, &c, 0, true);
                b->BlitStretched(pal.get(), &d, &s, &clip, &c, 0, true);
                EXPECT_EQ(Pixels(*a), Pixels(*b))
                    << s.mX << "," << s.mWidth << " at " << d.mX << "," << d.mY << " alpha " << c.mAlpha;
            }
}

TEST(BlitStretched, OddSizesAndClipsStayInsideTheDestination)
{
    auto src = MakeImage(11, 7, Pattern);
    const Rect s(1, 1, 9, 5), clip(2, 3, 20, 17);
    for (int i = 0; i < 40; ++i)
    {
        auto dest = MakeFilled(26, 24, kGrey);
        // Widths run from 1 to 29 and heights from 1 to 31. The source part is 9 by 5, so one axis
        // can shrink while the other grows: i = 1 draws it 4 wide and 6 high. Even values of i
        // take the fast path.
        const Rect d(-5 + i % 9, -3 + i % 7, 1 + i * 3 % 29, 1 + i * 5 % 31);
        dest->BlitStretched(src.get(), &d, &s, &clip, &Color::White, 0, i % 2 == 0);
        for (int py = 0; py < 24; ++py)
            for (int px = 0; px < 26; ++px)
            {
                // The clip covers columns 2 to 21 and rows 3 to 19.
                if (px < 2 || py < 3 || px >= 22 || py >= 20)
                {
                    ASSERT_EQ(At(*dest, px, py), kGrey) << i;
                }
            }
    }
}

TEST(BlitMatrix, IdentityPlacesTheCentre)
{
    auto src = MakeFilled(4, 4, 0xFFFF0000);
    auto dest = MakeFilled(24, 24, 0xFF000000);
    const Rect whole(0, 0, 4, 4), clip(0, 0, 24, 24);
    Tesk::Transform2D identity;
    // The position names the centre of the drawn rectangle, not its top left corner as in the
    // other blits.
    dest->BlitMatrix(src.get(), 10.5f, 10.5f, &identity, &clip, &Color::White, 0, &whole, false);
    // Corners at 10.5 - 0.5 -+ 2: pixels 8 to 11 are covered.
    EXPECT_EQ(At(*dest, 8, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(At(*dest, 11, 11) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(At(*dest, 7, 9), 0xFF000000u);
    EXPECT_EQ(At(*dest, 12, 9), 0xFF000000u);
    EXPECT_EQ(At(*dest, 9, 12), 0xFF000000u);
    EXPECT_TRUE(src->mDrawn);
}

TEST(BlitMatrix, TrianglesAreOffsetAndClipped)
{
    auto src = MakeFilled(4, 4, 0xFF00FF00);
    auto dest = MakeFilled(20, 20, 0xFF000000);
    const Tesk::TriVertex tri[1][3] = {{{0, 0, 0, 0, 0}, {16, 0, 1, 0, 0}, {0, 16, 0, 1, 0}}};
    const Rect clip(0, 0, 6, 20);
    // The offset moves the corners to (2,3), (18,3) and (2,19). Pixel (8,4) lies inside that
    // triangle, so the clip, which ends at column 6, is what keeps it black.
    dest->BlitTriangles(src.get(), tri, 1, &clip, &Color::White, 0, 2.0f, 3.0f, false);
    EXPECT_EQ(At(*dest, 3, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(At(*dest, 1, 4), 0xFF000000u); // left of the offset triangle
    EXPECT_EQ(At(*dest, 8, 4), 0xFF000000u); // right of the clip
    EXPECT_EQ(At(*dest, 3, 2), 0xFF000000u); // above the offset triangle
}
