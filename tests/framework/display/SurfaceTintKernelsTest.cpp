/*
 * Checks the kernels that tint, add and blend rows of 32-bit pixels in place, by comparing them
 * with plain arithmetic done one pixel at a time. Each test fills a source row and a target row
 * from a seeded generator, hands the kernel a copy of the target, and works out the expected pixel
 * from the untouched original. The buffers keep their full length when the count is shorter, so a
 * write past the end of the row shows up as a changed pixel. Comparisons are exact, so rounding,
 * wrapping and the top byte are part of what a kernel must reproduce.
 */
#include "SurfaceTintKernels.h"

#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using Word = std::uint32_t;

// The tinted surface blend written out for one pixel: each channel's products and sum whole.
Word Reference(Word d, Word n, const Word f[3], Word alpha, bool opaque)
{
    // The division truncates: source alpha 128 under tint alpha 128 gives 16384 / 255 = 64, so inv
    // is 192. At 255 and 255 the formula still leaves inv at 1, a trace of the target, which is
    // why a solid pixel needs the separate opaque case with inv 0.
    const Word inv = opaque ? 0 : 256 - (n >> 24) * alpha / 255;
    Word out = 0;
    for (int c = 0; c < 3; ++c)
    {
        const int shift = 16 - 8 * c;
        // The sum can reach 255 * 256 + 255 * 255 = 130305, and shifted down that is 509. The mask
        // then wraps it to 253; nothing saturates here, and a kernel that clamped would fail. No
        // shift reaches bits 24 to 31, so a drawn pixel ends with a zero top byte.
        const Word sum = ((d >> shift) & 0xFF) * inv + ((n >> shift) & 0xFF) * f[c];
        out |= ((sum >> 8) & 0xFF) << shift;
    }
    return out;
}

} // namespace

// Every source alpha under several tints and tint alphas, over any destination and any source
// channels (premultiplied or not, so that the sums pass 16 bits), in rows of every length: alpha 0
// keeps the target's pixel, and only a solid pixel under a solid tint replaces it.
TEST(SurfaceTintKernelsTest, TintRow32FollowsTheFormulaChannelByChannel)
{
    TeskTest::OnEverySimdLevel([&] {
        // Seeding inside the callback gives each call of it the same pixels, so a failure can be
        // repeated.
        std::mt19937 random(7);
        const Word factors[][3] = {{255, 196, 138}, {0, 255, 17}, {1, 2, 3}, {250, 250, 0}};
        for (const auto& f : factors)
            for (Word alpha : {255u, 254u, 128u, 1u, 0u})
                for (int count : {256, 7, 3})
                {
                    std::vector<Word> n(256), d(256);
                    for (int i = 0; i < 256; ++i)
                    {
                        // The index doubles as the source alpha, so the full count of 256 meets
                        // each alpha once. The cast comes before the shift because an int of 128
                        // or more shifted by 24 would not fit.
                        n[i] = static_cast<Word>(i) << 24 | (random() & 0xFFFFFF);
                        d[i] = random();
                    }
                    std::vector<Word> out = d;
                    Tesk::SurfaceTintKernels::TintRow32(out.data(), n.data(), count, f, alpha);
                    for (int i = 0; i < 256; ++i)
                    {
                        // Pixel 0 has alpha 0 and must stay as it was, top byte included. The
                        // formula would instead add its colour and clear the top byte.
                        const bool drawn = i < count && i != 0;
                        ASSERT_EQ(out[i],
                                  drawn ? Reference(d[i], n[i], f, alpha, i == 255 && alpha == 255) : d[i])
                            << std::hex << "source " << n[i] << " dest " << d[i] << std::dec << " alpha "
                            << alpha << " count " << count;
                    }
                }
    });
}

// The tinted additive amounts saturate each channel at 255, whatever the destination's top byte.
TEST(SurfaceTintKernelsTest, AddTint32AddsScaledChannelsAndSaturates)
{
    TeskTest::OnEverySimdLevel([&] {
        std::mt19937 random(9);
        const Word factors[][3] = {{255, 196, 138}, {0, 255, 17}, {128, 128, 128}};
        for (const auto& f : factors)
            for (int count : {256, 5, 1})
            {
                std::vector<Word> n(256), d(256);
                for (int i = 0; i < 256; ++i)
                {
                    n[i] = random();
                    // Every third target has channels of 240, so a scaled amount above 15 must
                    // clamp. With factor 255, a source channel of 17 gives 4335 >> 8 = 16, and 256
                    // becomes 255.
                    d[i] = i % 3 == 0 ? 0xFFF0F0F0u : random();
                }
                std::vector<Word> out = d;
                Tesk::SurfaceTintKernels::AddTint32(out.data(), n.data(), count, f);
                for (int i = 0; i < 256; ++i)
                {
                    Word expected = d[i];
                    if (i < count)
                    {
                        expected = 0;
                        for (int c = 0; c < 3; ++c)
                        {
                            const int shift = 16 - 8 * c;
                            // Here the product is shifted down before the target is added, so its
                            // fraction is dropped first, unlike in the blend, where the whole sum
                            // is shifted. The source's alpha plays no part.
                            const Word sum =
                                ((d[i] >> shift) & 0xFF) + ((((n[i] >> shift) & 0xFF) * f[c]) >> 8);
                            expected |= std::min<Word>(sum, 255) << shift;
                        }
                    }
                    ASSERT_EQ(out[i], expected) << std::hex << "source " << n[i] << " dest " << d[i];
                }
            }
    });
}

// The grey tint in its packed form (red and blue in one product, carries and all), against the
// formula in 32-bit words; the kernel does whole groups of eight and says how many.
TEST(SurfaceTintKernelsTest, GreyTint32FollowsThePackedFormula)
{
    TeskTest::OnEverySimdLevel([&] {
        std::mt19937 random(13);
        for (Word k : {0u, 1u, 100u, 254u, 255u})
            for (Word alpha : {255u, 200u, 1u})
                for (bool opaque : {false, true})
                {
                    std::vector<Word> n(256), d(256);
                    for (int i = 0; i < 256; ++i)
                    {
                        n[i] = static_cast<Word>(i) << 24 | (random() & 0xFFFFFF);
                        d[i] = random();
                    }
                    std::vector<Word> out = d;
                    // 253 is 31 groups of eight and 5 over, so at most 248 pixels may be reported
                    // done. Those from done onwards must be left as they were.
                    const int done =
                        Tesk::SurfaceTintKernels::GreyTint32(out.data(), n.data(), 253, k, alpha, opaque);
                    ASSERT_EQ(done % 8, 0);
                    ASSERT_LE(done, 253);
                    for (int i = 0; i < 256; ++i)
                    {
                        const Word inv = opaque ? 0 : 256 - (n[i] >> 24) * alpha / 255;
                        // Blue's sum can pass 16 bits and carry 1 into the bottom of red's sum.
                        // When the low byte of red's sum is 255, that carry makes red one higher
                        // than a channel by channel blend would give, so the two formulas are not
                        // interchangeable. Red's own overflow falls off the top of the 32-bit
                        // word.
                        const Word expected =
                            i >= done
                                ? d[i]
                                : ((((d[i] & 0xFF00FFu) * inv + (n[i] & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) +
                                      ((((d[i] & 0xFF00u) * inv + (n[i] & 0xFF00u) * k) >> 8) & 0xFF00u);
                        ASSERT_EQ(out[i], expected) << std::hex << "source " << n[i] << " dest " << d[i];
                    }
                }
    });
}

namespace
{

// Sources of every alpha, clear (alpha 0 or no colour), solid and soft pixels in groups and
// alone, a long colourless stretch, over targets whose top bytes vary.
struct RowPixels
{
    std::vector<Word> n, d;
};

RowPixels MixedRow(unsigned seed)
{
    std::mt19937 random(seed);
    RowPixels row{std::vector<Word>(300), std::vector<Word>(300)};
    for (int i = 0; i < 300; ++i)
    {
        // The kinds change every 20 pixels and repeat every 80: clear, solid, random alpha, then
        // clear and solid in turn.
        const int kind = (i / 20) % 4;
        const Word alpha = kind == 0 ? 0 : (kind == 1 ? 255 : (kind == 2 ? random() & 0xFF : (i & 1) * 255));
        // The colourless stretch from 96 to 135 crosses clear, solid and random alphas, so black
        // pixels that still cover the target occur as well as those that do nothing.
        const bool colourless = i % 7 == 0 || (i >= 96 && i < 136);
        row.n[i] = alpha << 24 | (colourless ? 0 : random() & 0xFFFFFF);
        row.d[i] = random();
    }
    return row;
}

Word AddReference(Word d, Word n)
{
    // A source without colour leaves the target whole, top byte included, whatever its alpha.
    // Other pixels lose the top byte: 0xFF102030 plus 0x00FF0001 gives 0x00FF2031.
    if ((n & 0xFFFFFF) == 0)
        return d;
    Word out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= std::min<Word>(((d >> shift) & 0xFF) + ((n >> shift) & 0xFF), 255) << shift;
    return out;
}

Word UntintedReference(Word d, Word n)
{
    const Word a = n >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return n;
    // The source is added whole, without a clamp, so it counts as already multiplied by its alpha.
    // With alpha 128, a target channel of 200 contributes 100. Neither target part has a top byte,
    // so the result's comes from the source plus any carry out of red.
    const Word inv = 256 - a;
    return (((d & 0xFF00u) * inv >> 8) & 0xFF00u) + (((d & 0xFF00FFu) * inv >> 8) & 0xFF00FFu) + n;
}

} // namespace

// The whole-row kernels against the run walks' rules pixel by pixel: skipped pixels keep their
// top byte; rows of every length end where they should.
TEST(SurfaceTintKernelsTest, RowKernelsDrawEachPixelAsTheRunWalksDo)
{
    TeskTest::OnEverySimdLevel([&] {
        const Word f[3] = {255, 196, 138};
        // The lengths take in the full row, an empty one, and counts just below, at and just above
        // 16.
        for (int count : {300, 255, 17, 16, 15, 1, 0})
        {
            const RowPixels row = MixedRow(static_cast<unsigned>(count) + 3);
            std::vector<Word> added = row.d;
            Tesk::SurfaceTintKernels::AddBytesRow32(added.data(), row.n.data(), count);
            for (Word alpha : {255u, 220u})
            {
                std::vector<Word> tinted = row.d;
                Tesk::SurfaceTintKernels::TintRow32(tinted.data(), row.n.data(), count, f, alpha);
                for (int i = 0; i < 300; ++i)
                {
                    const Word a = row.n[i] >> 24;
                    // Alpha 0 is tested before the formula, since the formula would add the
                    // source's colour even with no coverage.
                    const Word expected = i >= count || a == 0 ? row.d[i]
                                                               : Reference(row.d[i], row.n[i], f, alpha,
                                                                           a == 255 && alpha == 255);
                    ASSERT_EQ(tinted[i], expected) << std::hex << "source " << row.n[i] << " dest "
                                                   << row.d[i] << std::dec << " at " << i << " of " << count;
                }
            }
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ(added[i], i < count ? AddReference(row.d[i], row.n[i]) : row.d[i])
                    << std::hex << "source " << row.n[i] << " dest " << row.d[i] << std::dec << " at " << i;
            std::vector<Word> blended = row.d;
            Tesk::SurfaceTintKernels::UntintedRow32(blended.data(), row.n.data(), count);
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ(blended[i], i < count ? UntintedReference(row.d[i], row.n[i]) : row.d[i])
                    << std::hex << "source " << row.n[i] << " dest " << row.d[i] << std::dec << " at " << i;
            for (Word alpha : {255u, 200u})
            {
                std::vector<Word> greyed = row.d;
                Tesk::SurfaceTintKernels::GreyTintRow32(greyed.data(), row.n.data(), count, 100, alpha);
                for (int i = 0; i < 300; ++i)
                {
                    const Word a = row.n[i] >> 24;
                    // This kernel is not told whether the row is opaque, so the choice falls to
                    // each pixel: only alpha 255 under tint alpha 255 drops the target. Under tint
                    // alpha 200 a solid pixel has inv 56.
                    const Word inv = a == 255 && alpha == 255 ? 0 : 256 - a * alpha / 255;
                    const Word d = row.d[i];
                    const Word n = row.n[i];
                    const Word expected =
                        i >= count || a == 0
                            ? d
                            : ((((d & 0xFF00FFu) * inv + (n & 0xFF00FFu) * 100) >> 8) & 0xFF00FFu) +
                                  ((((d & 0xFF00u) * inv + (n & 0xFF00u) * 100) >> 8) & 0xFF00u);
                    ASSERT_EQ(greyed[i], expected) << std::hex << "source " << n << " dest " << d << std::dec
                                                   << " at " << i << " of " << count;
                }
            }
        }
    });
}
