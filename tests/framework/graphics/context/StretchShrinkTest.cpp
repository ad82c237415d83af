/*
 * Checks the filtered stretch pixel for pixel against Reference, a slow computation straight from
 * the weights. A test builds images from a fixed pattern, takes Reference's result while the
 * destination is still untouched, then draws and compares the whole image, including pixels
 * outside the target rectangle. Drawing goes either through BlitStretchedFiltered, at each SIMD
 * level in turn, or through RunShrink, which joins the window, horizontal pass and row shrinker by
 * hand with chosen row forms. Comparisons are exact, so rounding and truncation in Reference are
 * part of what is tested.
 */
#include "StretchShrink.h"
#include "Color.h"
#include "DoubleRect.h"
#include "ImageHelpers.h"
#include "MemoryImage.h"
#include "OnEverySimdLevel.h"
#include "StretchHorizontalPass.h"
#include "StretchRowsSse2.h"
#include "StretchWindowRows.h"
#include "TransformedBlitSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using Tesk::Color;
using Tesk::DoubleRect;
using Tesk::MemoryImage;
using Tesk::Rect;
using namespace TeskTest;

namespace
{

// The block of source pixels a stretch reads: first column and row, then the number of columns and
// rows.
struct Window
{
    int sx0, sy0, nw, nh;
};

// Whole pixels touched by s, cut at the image. For x 3.25 and width 70.6 in an 83 wide image:
// start 3, ceil(0.25 + 70.6) = 71 columns. With a negative origin the start moves to 0 but the
// count does not shrink for it: x -3.5 and width 40 in 50 columns gives 41 from column 0. The
// count is zero or less when s starts beyond the image, which callers must test.
Window WindowOf(const MemoryImage& src, const DoubleRect& s)
{
    Window w;
    w.sx0 = std::max(0, static_cast<int>(std::floor(s.mX)));
    w.sy0 = std::max(0, static_cast<int>(std::floor(s.mY)));
    w.nw = std::min(static_cast<int>(std::ceil(s.mX - std::floor(s.mX) + s.mWidth)), src.mWidth - w.sx0);
    w.nh = std::min(static_cast<int>(std::ceil(s.mY - std::floor(s.mY) + s.mHeight)), src.mHeight - w.sy0);
    return w;
}

// The filtered stretch written out plainly from its formulas: per axis a list of (cell, source
// index, weight), then the separable sums.
std::vector<std::uint32_t> Reference(MemoryImage& src, MemoryImage& dest, const Rect& d, const DoubleRect& s)
{
    // Starting from the destination's own pixels keeps everything outside d, and each pixel with
    // no coverage, as it was.
    std::vector<std::uint32_t> out = Pixels(dest);
    const Window w = WindowOf(src, s);
    if (w.nw < 1 || w.nh <= 0)
        return out;
    const int I = d.mWidth, J = d.mHeight;
    // One source column or row giving part of its value to one destination cell. Cell 0 collects
    // what falls before the rectangle, so destination pixel j is cell j + 1.
    struct Share
    {
        int cell, index, weight;
    };
    std::vector<Share> across, down;
    if (I <= s.mWidth)
    {
        // h is the number of destination cells one source pixel covers, at most 1 here, so a pixel
        // reaches at most two cells. Weights are truncated, so regrouping the floating-point sums
        // can move one by 1 and break the exact comparison.
        const double h = I / s.mWidth;
        for (int i = 0; i < w.nw; ++i)
        {
            // l is the pixel's left edge in cells. It stays above 0, because the window starts
            // less than one source pixel before s, so the cast equals floor. For x 3.25 and width
            // 70.6 to 35 columns, the first pixel starts at 0.876.
            const double l = h * (w.sx0 - s.mX) + 1 + h * i;
            const int a = static_cast<int>(l), b = static_cast<int>(l + h);
            if (a == b)
                across.push_back({a, i, static_cast<int>(h * 257)});
            else
            {
                // The pixel straddles the border at b and is split there. In that example 0.124 *
                // 257 gives 31 to cell 0, which is not read back, and 0.372 * 257 gives 95 to cell
                // 1.
                across.push_back({a, i, static_cast<int>((b - l) * 257)});
                across.push_back({b, i, static_cast<int>((h + l - b) * 257)});
            }
        }
    }
    else
    {
        // The step puts the first sample on s.mX and the last on s.mX + s.mWidth - 1. One column
        // would divide by zero; its only sample is at s.mX whatever f is.
        const double f = I == 1 ? s.mWidth : (s.mWidth - 1) / (I - 1);
        for (int j = 0; j < I; ++j)
        {
            // Each column blends the two source columns around t. From 20 to 37 columns f is 19 /
            // 36, so column 1 samples at 0.528 and weighs source columns 0 and 1 by 121 and 136.
            const double t = s.mX + f * j;
            const int it = static_cast<int>(std::floor(t));
            const int weight = static_cast<int>((1 - (t - it)) * 257);
            // Both neighbours are kept inside the source window.
            across.push_back({j + 1, std::clamp(it - w.sx0, 0, w.nw - 1), weight});
            // The rest of 257 instead of a second truncation, so the pair's sum is exact. When
            // both neighbours are clamped to one column, that column gets the full 257.
            across.push_back({j + 1, std::clamp(it + 1 - w.sx0, 0, w.nw - 1), 257 - weight});
        }
    }
    if (J <= s.mHeight)
    {
        // Same split as across, but in 256ths. A full weight of 257 * 256 still brings 255 out as
        // 255 after the shift by 16.
        const double h = J / s.mHeight;
        for (int i = 0; i < w.nh; ++i)
        {
            // Halving 64 rows to 32 gives h 0.5: row 0 puts 128 in cell 1, row 1 puts 128 there
            // too, and its second share, in cell 2, is 0.
            const double u = (h * (w.sy0 - s.mY) + 1) + h * i;
            const int a = static_cast<int>(std::floor(u)), b = static_cast<int>(std::floor(u + h));
            if (a == b)
                down.push_back({a, i, static_cast<int>(h * 256)});
            else
            {
                down.push_back({a, i, static_cast<int>((b - u) * 256)});
                down.push_back({b, i, static_cast<int>((h + u - b) * 256)});
            }
        }
    }
    else
    {
        // Rows o and o + 1 of the window, o + 1 kept on the last row.
        const double m = J == 1 ? s.mHeight : (s.mHeight - 1) / (J - 1);
        // A rectangle less than one row high makes m negative: height 0.5 from y 0.75 onto 3 rows
        // steps by -0.25 and samples at 0.75, 0.5 and 0.25.
        for (int r = 0; r < J; ++r)
        {
            const double v = (s.mY - std::floor(s.mY)) + m * r;
            const int o = static_cast<int>(std::floor(v));
            const int weight = static_cast<int>((1 - (v - o)) * 256);
            down.push_back({r + 1, std::clamp(o, 0, w.nh - 1), weight});
            down.push_back({r + 1, std::clamp(o + 1, 0, w.nh - 1), 256 - weight});
        }
    }
    // Room for cell 0 and a few cells past the last one, where pixels beyond the rectangle's far
    // edge may fall.
    const int cols = I + 4, rows = J + 4;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(rows) * cols * 4, 0);
    for (const Share& v : down)
        for (const Share& c : across)
        {
            // With a negative origin the window can run well past the rectangle; such shares
            // belong to no destination pixel and are dropped.
            if (v.cell < 0 || v.cell >= rows || c.cell < 0 || c.cell >= cols)
                continue;
            // All four channels are summed alike, so the colour bits of a transparent pixel count
            // too; they are not weighed by its alpha.
            const std::uint32_t p = At(src, w.sx0 + c.index, w.sy0 + v.index);
            for (int ch = 0; ch < 4; ++ch)
                sums[(static_cast<std::size_t>(v.cell) * cols + c.cell) * 4 + ch] +=
                    static_cast<std::int64_t>(v.weight) * c.weight * ((p >> (8 * ch)) & 0xFF);
        }
    for (int r = 0; r < J; ++r)
        for (int j = 0; j < I; ++j)
        {
            // Back from cells to pixels: the + 1 skips the cells before the rectangle.
            const std::int64_t* cell = &sums[(static_cast<std::size_t>(r + 1) * cols + j + 1) * 4];
            const std::uint32_t o = static_cast<std::uint32_t>(cell[3] >> 16);
            std::uint32_t& px = out[(d.mY + r) * dest.mWidth + d.mX + j];
            if (o == 0)
                continue;
            // The filtered alpha is the coverage. Both products are truncated on their own before
            // they are added: over 200, a channel of 100 at coverage 128 gives 100 + 50 = 150.
            // Merging them into one division would change some results by 1.
            std::uint32_t result = 0;
            for (int ch = 0; ch < 3; ++ch)
                result |= ((((px >> (8 * ch)) & 0xFF) * (256 - o)) / 256 +
                           (static_cast<std::uint32_t>(cell[ch] >> 16) * o) / 256)
                          << (8 * ch);
            // Alpha moves toward 255 by the coverage, in 255ths: 100 at coverage 128 becomes 100 +
            // 155 * 128 / 255 = 177, and an opaque pixel stays opaque.
            const std::uint32_t da = px >> 24;
            px = result | (da + ((255 - da) * o) / 255) << 24;
        }
    return out;
}

// The row forms of every level this run has.
std::vector<Platform::SimdForm<const Tesk::StretchRowForms*>> RunnableRowForms()
{
    // Forms above the run's level are left out, since calling them could need instructions this
    // run must not use. The level is read at the call, so the list fits the level in force then.
    std::vector<Platform::SimdForm<const Tesk::StretchRowForms*>> forms;
    for (const auto& entry : Tesk::StretchRowFormsByLevel())
        if (entry.level <= Platform::RunSimdLevel())
            forms.push_back(entry);
    return forms;
}

// The shrinking filter run directly with the chosen row forms.
void RunShrink(MemoryImage& src, MemoryImage& dest, const Rect& d, const DoubleRect& s,
               const Tesk::StretchRowForms& forms)
{
    // Nothing is clipped or checked on this path: d must lie inside dest, the window must have at
    // least one column and row, and d may be no taller than s. Columns may still widen.
    const Window w = WindowOf(src, s);
    const Tesk::TransformedBlitSource px(&src);
    const Tesk::StretchHorizontalPass horizontal(s, w.sx0, w.nw, d.mWidth);
    Tesk::StretchWindowRows rows(px, w.sx0, w.sy0, w.nw);
    const Tesk::StretchShrink shrink(horizontal, s, w.sy0, w.nh, d.mHeight, forms);
    // The output pointer is the rectangle's top left pixel and the stride is a whole destination
    // row, counted in pixels.
    shrink.Run(rows, dest.GetBits() + d.mY * dest.mWidth + d.mX, dest.mWidth);
}

// Varied colours and alphas, with runs of opaque pixels and fully transparent ones.
std::uint32_t Noise(int x, int y)
{
    // Unsigned arithmetic wraps, so the same x and y give the same pixel on every platform and
    // failures repeat.
    std::uint32_t v =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    // A top byte below 40 becomes transparent, 40 to 159 opaque, and the rest keeps its partial
    // alpha of 160 or more. Colour bits stay on transparent pixels.
    const std::uint32_t a = (v >> 24) < 40 ? 0 : ((v >> 24) < 160 ? 255 : (v >> 24));
    return a << 24 | (v & 0xFFFFFF);
}

// One stretch: source size, source rectangle, then destination size. Entries of kCases must have
// destHeight at or below s.mHeight, because they are also given to RunShrink.
struct Case
{
    int srcWidth, srcHeight;
    DoubleRect s;
    int destWidth, destHeight;
};

// Exact halves, odd ratios, fractional origins, tails of every length, rows and columns that
// reach the source's last pixel, single rows and columns, a widening across with rows shrinking;
// halvings across with rows halved, taken whole, taken whole from a fractional origin (two rows
// of uneven weights each), shrunk past two rows per row and cut short by the image's last row.
const Case kCases[] = {
    {64, 64, {0, 0, 64, 64}, 32, 32},
    {83, 61, {4, 2, 70, 50}, 35, 50},
    {83, 61, {1, 0.25, 78, 60}, 39, 60},
    {83, 61, {0, 0, 82, 61}, 41, 61},
    {83, 61, {3, 0.5, 14, 59.5}, 7, 30},
    {83, 61, {0, 0, 66, 61}, 33, 20},
    {83, 61, {2, 46, 60, 16}, 30, 8},
    {64, 40, {0, 0, 64, 40}, 48, 30},
    {83, 61, {3.25, 1.5, 70.6, 50.3}, 35, 21},
    {83, 61, {0.75, 0.4, 82.25, 60.6}, 17, 60},
    {83, 61, {12, 7, 71, 54}, 9, 13},
    {83, 61, {0, 0, 83, 61}, 83, 61},
    {83, 61, {5.5, 2.25, 77.5, 58.75}, 23, 7},
    {300, 9, {0, 0, 300, 9}, 1, 1},
    {300, 9, {1, 0, 299, 9}, 7, 2},
    {90, 50, {2.5, 0.5, 80, 49}, 31, 1},
    {90, 50, {0, 0, 90, 50}, 1, 17},
    {40, 50, {0.5, 3.5, 21.3, 45}, 57, 20},
    {41, 37, {0, 0, 41, 37}, 150, 36},
    {50, 40, {-3.5, -2.25, 40, 30}, 20, 15},
    {77, 33, {10.1, 0.9, 40.7, 31.2}, 29, 31},
};

} // namespace

// The blit as a whole, over three kinds of background.
TEST(StretchShrink, MatchesItsFormulas)
{
    TeskTest::OnEverySimdLevel([&] {
        for (const Case& c : kCases)
        {
            auto src = MakeImage(c.srcWidth, c.srcHeight, Noise);
            for (std::uint32_t alphaBits : {0x00000000u, 0xFF000000u, 0x60000000u})
            {
                // Destination pixels of every alpha, or all opaque, or all translucent.
                auto background = [alphaBits](int x, int y) {
                    const std::uint32_t p = Noise(x + 5, y + 3);
                    // Zero is a marker for keeping the pattern's own alphas, not an alpha of 0.
                    return alphaBits == 0 ? p : ((p & 0xFFFFFF) | alphaBits);
                };
                // The image is 3 columns and 2 rows larger than d, which starts at (2, 1), so
                // there is a border on all four sides and a stray write shows up in the
                // comparison.
                auto dest = MakeImage(c.destWidth + 3, c.destHeight + 2, background);
                const Rect d(2, 1, c.destWidth, c.destHeight);
                // Must come before the blit, which blends into the pixels Reference reads.
                const auto expected = Reference(*src, *dest, d, c.s);
                dest->BlitStretchedFiltered(src.get(), &d, &c.s, &Color::White, 0);
                EXPECT_EQ(Pixels(*dest), expected)
                    << c.srcWidth << "x" << c.srcHeight << " to " << c.destWidth << "x" << c.destHeight
                    << " over " << alphaBits;
            }
        }
    });
}

// Picks the row forms itself instead of switching the SIMD level, so a failure names the form.
TEST(StretchShrink, BothRowFormsMatchTheFormulas)
{
    for (const Case& c : kCases)
    {
        auto src = MakeImage(c.srcWidth, c.srcHeight, Noise);
        for (const auto& rows : RunnableRowForms())
        {
            // A new destination for each form, since the previous run has already blended into the
            // last one. Here it is exactly as large as d, so the last row and column are written.
            auto dest = MakeImage(c.destWidth, c.destHeight, [](int x, int y) { return Noise(y, x); });
            const Rect d(0, 0, c.destWidth, c.destHeight);
            const auto expected = Reference(*src, *dest, d, c.s);
            RunShrink(*src, *dest, d, c.s, *rows.form);
            EXPECT_EQ(Pixels(*dest), expected) << c.srcWidth << " to " << c.destWidth << " " << rows.name;
        }
    }
}

// A destination rectangle against the destination's last row and column and a source window
// against the source's: the row tails are read and written through copies, never past the rows.
TEST(StretchShrink, TailsAtTheImageEdgesStayInside)
{
    TeskTest::OnEverySimdLevel([&] {
        auto src = MakeImage(45, 30, Noise);
        for (int width : {1, 3, 7, 9, 13, 21})
        {
            auto dest = MakeImage(width + 4, 9, [](int x, int y) { return Noise(x, y + 50); });
            const Rect d(4, 1, width, 8);
            // Ends exactly at 45 and 30, the source's size, so the window includes its last column
            // and row.
            const DoubleRect s(1.5, 2.5, 43.5, 27.5);
            const auto before = Pixels(*dest);
            const auto expected = Reference(*src, *dest, d, s);
            dest->BlitStretchedFiltered(src.get(), &d, &s, &Color::White, 0);
            EXPECT_EQ(Pixels(*dest), expected) << width;
            // Compares the columns left of d with the saved pixels directly, without relying on
            // Reference to have kept them.
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(At(*dest, x, y), before[y * (width + 4) + x]) << width;
        }
    });
}

// Many source rows per destination row, read through the two converted rows of a palettised
// source, give the same pixels as the source's own colours, on the blit's row forms and on SSE2.
TEST(StretchShrink, PalettisedSourceWithManyRowsPerDestinationRow)
{
    TeskTest::OnEverySimdLevel([&] {
        auto colours = [](int x, int y) {
            static const std::uint32_t kTable[] = {0xFF2080F0u, 0x80102030u, 0x00000000u, 0xFFFFFFFFu,
                                                   0xC0408000u};
            return kTable[(x * 7 + y * 3 + x * y) % 5];
        };
        auto argb = MakeImage(37, 53, colours);
        auto pal = MakeImage(37, 53, colours);
        // ASSERT returns from the lambda only, so a failed conversion skips the rest of this level
        // and not the other levels.
        ASSERT_TRUE(pal->ConvertToPalette());
        for (const DoubleRect& s :
             {DoubleRect(0, 0, 37, 53), DoubleRect(0.5, 1.25, 35.5, 50.5), DoubleRect(3, 2, 32, 20)})
            for (const Rect& d : {Rect(0, 0, 11, 5), Rect(1, 2, 16, 9), Rect(0, 0, 3, 1), Rect(1, 1, 16, 10)})
            {
                // All three destinations start from the same fill, which is why one expected
                // result serves the blit from each source and the direct run.
                auto a = MakeFilled(20, 12, 0xFF404040);
                auto b = MakeFilled(20, 12, 0xFF404040);
                const auto expected = Reference(*argb, *a, d, s);
                a->BlitStretchedFiltered(argb.get(), &d, &s, &Color::White, 0);
                b->BlitStretchedFiltered(pal.get(), &d, &s, &Color::White, 0);
                auto sse2 = MakeFilled(20, 12, 0xFF404040);
                RunShrink(*pal, *sse2, d, s, Tesk::StretchRowsSse2::kRows);
                EXPECT_EQ(Pixels(*a), expected);
                EXPECT_EQ(Pixels(*b), expected);
                EXPECT_EQ(Pixels(*sse2), expected);
            }
        // The source still has its palette indices, so the stretches read it without turning it
        // into a plain colour image.
        EXPECT_NE(pal->mColorIndices, nullptr);
    });
}

// A halving weighs each source pixel 128 x 128: an opaque colour comes out at coverage
// 4 * 16384 * 255 >> 16 = 255, each channel as floor(ch * 255 / 256).
TEST(StretchShrink, HalvingAnOpaqueColour)
{
    TeskTest::OnEverySimdLevel([&] {
        auto src = MakeFilled(32, 18, 0xFFFF8001);
        auto dest = MakeFilled(16, 9, 0xFF000000);
        const Rect d(0, 0, 16, 9);
        const DoubleRect s(0, 0, 32, 18);
        dest->BlitStretchedFiltered(src.get(), &d, &s, &Color::White, 0);
        // The four weights add up to 65536, so the channels come through as 255, 128 and 1; times
        // 255 / 256 they are 254, 127 and 0, and the black background adds nothing.
        for (std::uint32_t p : Pixels(*dest))
            EXPECT_EQ(p, 0xFFFE7F00u);
    });
}

// Many small stretches with fractional rectangles, partly outside the source image: the blit and
// the SSE2 row forms both match the formulas.
TEST(StretchShrink, RandomRectanglesMatchTheFormulas)
{
    TeskTest::OnEverySimdLevel([&] {
        // Seeded inside the lambda, so every level gets the same rectangles. An added or removed
        // call of next changes all rounds after it.
        std::uint32_t seed = 12345;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            // Gives 0 to n - 1, so n must be at least 1. The lowest 8 bits are dropped because
            // they repeat quickly in this kind of generator.
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int round = 0; round < 300; ++round)
        {
            const int sw = 1 + next(40), sh = 1 + next(30);
            auto src = MakeImage(sw, sh, [round](int x, int y) { return Noise(x + round, y); });
            // Origins go from -2 to just short of the image's far edge, in eighths, which a double
            // holds exactly.
            const double sx = next(sw * 8 + 16) / 8.0 - 2, sy = next(sh * 8 + 16) / 8.0 - 2;
            const DoubleRect s(sx, sy, 0.25 + next(sw * 8) / 8.0, 1 + next(sh * 8) / 8.0);
            const int I = 1 + next(50), J = 1 + next(static_cast<int>(s.mHeight));
            auto dest = MakeImage(I + 5, J + 3, [round](int x, int y) { return Noise(y, x + round); });
            const Rect d(next(6), next(4), I, J);
            if (d.mX + I > dest->mWidth || d.mY + J > dest->mHeight)
                continue;
            const auto expected = Reference(*src, *dest, d, s);
            // Copied before the blit, so the direct SSE2 run starts from the same pixels.
            auto sse2 = MakeImage(dest->mWidth, dest->mHeight, [&](int x, int y) { return At(*dest, x, y); });
            dest->BlitStretchedFiltered(src.get(), &d, &s, &Color::White, 0);
            const auto got = Pixels(*dest);
            // Finds the first differing pixel for the message. The message is built only on
            // failure, so the end iterators are not read when all pixels match.
            const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
            ASSERT_TRUE(diff.first == got.end())
                << "round " << round << ": source " << sw << "x" << sh << " rect " << s.mX << "," << s.mY
                << " " << s.mWidth << "x" << s.mHeight << " to " << I << "x" << J << ", pixel "
                << (diff.first - got.begin()) << " is " << std::hex << *diff.first << " not " << *diff.second;
            if (WindowOf(*src, s).nw >= 1 && WindowOf(*src, s).nh >= 1)
                RunShrink(*src, *sse2, d, s, Tesk::StretchRowsSse2::kRows);
            ASSERT_EQ(Pixels(*sse2), expected) << "round " << round;
        }
    });
}

// Enlarging rows (the interpolating pass) over opaque, translucent and mixed destinations, with
// widths that leave every tail length.
TEST(FilteredStretch, EnlargingRowsMatchTheirFormulas)
{
    TeskTest::OnEverySimdLevel([&] {
        // Every case has more destination rows than s.mHeight, which selects the interpolating
        // branch down. Across, some widen and some shrink, so both horizontal passes feed it.
        const Case cases[] = {
            {20, 9, {0, 0, 20, 9}, 37, 20},           {20, 9, {0, 0, 20, 9}, 8, 31},
            {31, 17, {2.5, 1.25, 20.5, 9.5}, 45, 23}, {31, 17, {0, 0, 31, 17}, 16, 40},
            {12, 6, {1, 0.5, 10, 5}, 13, 6},          {50, 4, {0, 0, 50, 4}, 21, 11},
            {9, 9, {0.75, 0.75, 7.5, 0.5}, 19, 3},
        };
        for (const Case& c : cases)
        {
            auto src = MakeImage(c.srcWidth, c.srcHeight, Noise);
            for (std::uint32_t alphaBits : {0x00000000u, 0xFF000000u, 0x60000000u})
            {
                auto background = [alphaBits](int x, int y) {
                    const std::uint32_t p = Noise(x + 1, y + 7);
                    return alphaBits == 0 ? p : ((p & 0xFFFFFF) | alphaBits);
                };
                auto dest = MakeImage(c.destWidth + 2, c.destHeight + 1, background);
                const Rect d(1, 1, c.destWidth, c.destHeight);
                const auto expected = Reference(*src, *dest, d, c.s);
                dest->BlitStretchedFiltered(src.get(), &d, &c.s, &Color::White, 0);
                EXPECT_EQ(Pixels(*dest), expected)
                    << c.srcWidth << "x" << c.srcHeight << " to " << c.destWidth << "x" << c.destHeight
                    << " over " << alphaBits;
            }
        }
    });
}

// The row forms of every level this run has make the same cells enlarging columns, also where both
// samples of a cell are the window's first or last column.
TEST(FilteredStretch, EnlargingColumnsAgreeOnEveryForm)
{
    // Input of the horizontal pass alone: the window is given by hand instead of being worked out
    // from an image.
    struct Columns
    {
        DoubleRect s;
        int sx0, nw, I;
    };
    const Columns cases[] = {
        {{0, 0, 20, 1}, 0, 20, 37},  {{3.5, 0, 11.25, 1}, 3, 12, 41}, {{0, 0, 0.5, 1}, 0, 1, 2},
        {{-2.5, 0, 6, 1}, 0, 4, 19}, {{0, 0, 5, 1}, 0, 5, 8},         {{1.75, 0, 9.5, 1}, 1, 11, 30},
    };
    for (const Columns& c : cases)
    {
        std::vector<std::uint32_t> row(c.nw);
        for (int i = 0; i < c.nw; ++i)
            row[i] = Noise(i, c.I);
        Tesk::StretchHorizontalPass pass(c.s, c.sx0, c.nw, c.I);
        // The two buffers start from different values, 1 here and 2 below. A cell that both runs
        // left alone would compare unequal, so the test also shows that all I + 4 cells are
        // written.
        std::vector<std::uint64_t> sse2(c.I + 4, 1);
        pass.Run(row.data(), sse2.data(), Tesk::StretchRowsSse2::kRows);
        for (const auto& rows : RunnableRowForms())
        {
            std::vector<std::uint64_t> cells(c.I + 4, 2);
            pass.Run(row.data(), cells.data(), *rows.form);
            EXPECT_EQ(cells, sse2) << rows.name << ": " << c.s.mX << " " << c.s.mWidth << " to " << c.I;
        }
        // Cell 1 of a row of one colour is that colour times 257 in each lane.
        if (c.nw == 1)
        {
            std::uint64_t lanes = 0;
            // Both samples fall on the only column, so their weights add up to 257. A byte times
            // 257 is that byte twice, 0xAB to 0xABAB, and at most 65535, so each lane holds it
            // without a carry into the next.
            for (int ch = 0; ch < 4; ++ch)
                lanes |= static_cast<std::uint64_t>(((row[0] >> (8 * ch)) & 0xFF) * 257) << (16 * ch);
            EXPECT_EQ(sse2[1], lanes);
        }
    }
}
