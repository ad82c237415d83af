#include "BlitKernels.h"
#include "AlphaRuns.h"
#include "Color.h"
#include "NormalBlendFormulas.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using namespace Tesk;
using namespace TeskTest;

namespace
{

using RowKernel = void (*)(const std::uint32_t*, std::uint32_t*, int);

// Rows of 256 source alphas over one destination alpha each, colours differing from pixel to
// pixel, blended in pieces of `piece` pixels so that every group size and tail is taken; the
// kernel blends with `colour`.
template <typename Kernel> void CheckEveryAlphaPair(Kernel kernel, const Color& colour, int piece)
{
    std::mt19937 random(11);
    std::vector<Word> src(256), dst(256), out(256);
    for (Word da = 0; da < 256; ++da)
    {
        for (Word sa = 0; sa < 256; ++sa)
        {
            src[sa] = sa << 24 | (random() & 0xFFFFFF);
            dst[sa] = da << 24 | (random() & 0xFFFFFF);
        }
        out = dst;
        for (int at = 0; at < 256; at += piece)
            kernel(src.data() + at, out.data() + at, std::min(piece, 256 - at));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(out[i], RefNormal(src[i], dst[i], colour, false))
                << "source " << std::hex << src[i] << " dest " << dst[i] << " piece " << std::dec << piece;
    }
}

} // namespace

// The weight of a blend into a destination with alpha is a quotient by the out alpha: every pair
// of source and destination alpha must give the formula's result, in every form of the kernel.
TEST(BlitKernelsTest, BlendOverFollowsTheFormulaForEveryAlphaPair)
{
    OnEverySimdLevel([] {
        for (int piece : {256, 37, 13, 7, 1})
            CheckEveryAlphaPair(BlitKernels::BlendOver, Color::White, piece);
    });
}

// Groups where every pixel takes the shortcut (opaque source, opaque destination or nothing to
// draw) next to groups that need the quotient.
TEST(BlitKernelsTest, BlendOverMixesShortcutAndQuotientGroups)
{
    std::mt19937 random(5);
    const Word alphas[] = {0, 255, 1, 128, 254};
    OnEverySimdLevel([&] {
        for (int round = 0; round < 200; ++round)
        {
            // Whole groups of opaque or transparent sources now and then, beside mixed ones.
            const Word fixed = round % 3 == 0 ? 255 : (round % 3 == 1 ? 0 : 256);
            std::vector<Word> src(40), dst(40);
            for (int i = 0; i < 40; ++i)
            {
                const Word sa = fixed != 256 && i < 32 ? fixed : alphas[random() % 5];
                src[i] = sa << 24 | (random() & 0xFFFFFF);
                dst[i] = alphas[random() % 5] << 24 | (random() & 0xFFFFFF);
            }
            std::vector<Word> out = dst;
            BlitKernels::BlendOver(src.data(), out.data(), 40);
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(out[i], RefNormal(src[i], dst[i], Color::White, false)) << "pixel " << i;
        }
    });
}

// An opaque source pixel keeps a 1/256 share of the destination: every pair of source and
// destination channel values, with the destination opaque, translucent or transparent, through
// the blend that tests each group and the one for sources known to be opaque.
TEST(BlitKernelsTest, OpaqueSourceGroupsFollowTheFormulaForEveryChannelPair)
{
    OnEverySimdLevel([] {
        for (RowKernel kernel : {BlitKernels::BlendOver, BlitKernels::BlendOverOpaqueSource})
            for (Word da : {255u, 128u, 0u})
                for (Word sv = 0; sv < 256; ++sv)
                {
                    std::vector<Word> src(255), dst(255);
                    for (Word dv = 0; dv < 255; ++dv)
                    {
                        src[dv] = 0xFF000000u | sv << 16 | (255 - sv) << 8 | sv;
                        dst[dv] = da << 24 | dv << 16 | dv << 8 | (255 - dv);
                    }
                    std::vector<Word> out = dst;
                    kernel(src.data(), out.data(), 255);
                    for (int i = 0; i < 255; ++i)
                        ASSERT_EQ(out[i], RefNormal(src[i], dst[i], Color::White, false))
                            << std::hex << "source " << src[i] << " dest " << dst[i];
                }
    });
}

// Sixteen pixels whose two groups of eight take one shortcut together (both destinations opaque)
// next to those that only just miss it: one destination pixel of alpha 254 or 0, in every
// position, under every pair of source groups (transparent, opaque, in between).
TEST(BlitKernelsTest, BlendOverTellsPairedShortcutsFromNearMisses)
{
    std::mt19937 random(41);
    const auto sourceAlpha = [&](int kind) -> Word {
        if (kind < 2)
            return kind == 0 ? 0 : 255;
        const Word alphas[] = {0, 255, 1, 254};
        return random() % 2 ? alphas[random() % 4] : 1 + random() % 254;
    };
    OnEverySimdLevel([&] {
        for (int first = 0; first < 3; ++first)
            for (int second = 0; second < 3; ++second)
                for (int odd = -1; odd < 16; ++odd)
                    for (Word oddDest : {254u, 0u})
                    {
                        std::vector<Word> src(16), dst(16);
                        for (int i = 0; i < 16; ++i)
                        {
                            src[i] = sourceAlpha(i < 8 ? first : second) << 24 | (random() & 0xFFFFFF);
                            dst[i] = (i == odd ? oddDest : 255u) << 24 | (random() & 0xFFFFFF);
                        }
                        std::vector<Word> out = dst;
                        BlitKernels::BlendOver(src.data(), out.data(), 16);
                        for (int i = 0; i < 16; ++i)
                            ASSERT_EQ(out[i], RefNormal(src[i], dst[i], Color::White, false))
                                << "pixel " << i << " odd " << odd << std::hex << " source " << src[i]
                                << " dest " << dst[i];
                    }
    });
}

// The blend led by the source's alpha runs: runs of each class of every length from one pixel to
// past the 255 a run length holds, over destinations of every alpha, ending anywhere in the row
// (a blit may take less than the source's width), so that steps reaching past a run's end and the
// row's end are taken.
TEST(BlitKernelsTest, BlendOverByRunsFollowsTheFormula)
{
    std::mt19937 random(23);
    OnEverySimdLevel([&] {
        for (int round = 0; round < 300; ++round)
        {
            std::vector<Word> src;
            while (src.size() < 600)
            {
                const int length = round % 10 == 0 ? 1 + static_cast<int>(random() % 300)
                                                   : 1 + static_cast<int>(random() % 20);
                const int kind = static_cast<int>(random() % 3);
                for (int i = 0; i < length; ++i)
                {
                    const Word sa = kind == 0 ? 0 : (kind == 1 ? 255 : 1 + random() % 254);
                    src.push_back(sa << 24 | (random() & 0xFFFFFF));
                }
            }
            const std::vector<std::uint8_t> runs = AlphaRuns(src);
            const int count = 1 + static_cast<int>(random() % src.size());
            std::vector<Word> dst(src.size());
            const Word dAlphas[] = {0, 255, 1, 128, 254};
            for (Word& d : dst)
                d = (round % 4 == 0 ? 255 : (random() % 2 ? dAlphas[random() % 5] : random() % 256)) << 24 |
                    (random() & 0xFFFFFF);
            std::vector<Word> out = dst;
            BlitKernels::BlendOverRuns(src.data(), out.data(), runs.data(), count);
            for (std::size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(out[i], static_cast<int>(i) < count ? RefNormal(src[i], dst[i], Color::White, false)
                                                              : dst[i])
                    << "pixel " << i << " of " << count << std::hex << " source " << src[i] << " dest "
                    << dst[i];
        }
    });
}

// A rectangle inside larger pictures, its rows apart by strides that differ between source and
// destination: widths that end in whole steps, in a group of eight and in every shorter tail,
// pixels of every class. Every pixel in the rectangle follows the formula and none beside it
// changes.
TEST(BlitKernelsTest, BlendOverRowsKeepsToItsRectangle)
{
    std::mt19937 random(59);
    const Word alphas[] = {0, 255, 1, 128, 254};
    const auto pixel = [&] {
        const Word alpha = random() % 3 ? alphas[random() % 5] : random() % 256;
        return alpha << 24 | (random() & 0xFFFFFF);
    };
    OnEverySimdLevel([&] {
        for (int width : {1, 5, 8, 13, 16, 24, 31, 40, 71})
        {
            const int height = 5;
            const int srcStride = width + 3;
            const int dstStride = width + 17;
            std::vector<Word> src(static_cast<std::size_t>(srcStride * height));
            std::vector<Word> dst(static_cast<std::size_t>(dstStride * (height + 1)));
            for (Word& p : src)
                p = pixel();
            for (Word& p : dst)
                p = pixel();
            std::vector<Word> out = dst;
            const int left = 2;
            BlitKernels::BlendOverRows(src.data() + 1, srcStride, out.data() + dstStride + left, dstStride,
                                       width, height);
            for (int y = 0; y <= height; ++y)
                for (int x = 0; x < dstStride; ++x)
                {
                    const std::size_t at = static_cast<std::size_t>(y * dstStride + x);
                    const bool inside = y >= 1 && x >= left && x < left + width;
                    const Word s =
                        inside ? src[static_cast<std::size_t>((y - 1) * srcStride + x - left + 1)] : 0;
                    ASSERT_EQ(out[at], inside ? RefNormal(s, dst[at], Color::White, false) : dst[at])
                        << "width " << width << " row " << y << " column " << x;
                }
        }
    });
}

// The grey-tinted blend in its widest form (eight pixels a step over opaque destinations) and in
// its narrower forms against the formula: every source alpha at several tints, over rows whose
// destinations are opaque, mixed, or opaque only in their first part, in pieces of every size.
TEST(BlitKernelsTest, GreyTintedBlendFollowsTheFormulaInEveryForm)
{
    std::mt19937 random(23);
    const Word destAlphas[] = {255, 255, 255, 0, 128, 254};
    OnEverySimdLevel([&] {
        for (int k : {0, 1, 90, 200, 254, 255})
            for (int ca : {0, 1, 120, 135, 255})
                for (int layout = 0; layout < 3; ++layout)
                    for (int piece : {256, 29, 8, 3})
                    {
                        // White is no tint: the blits draw it with the untinted kernel.
                        if (k == 255 && ca == 255)
                            continue;
                        std::vector<Word> src(256), dst(256);
                        for (int i = 0; i < 256; ++i)
                        {
                            src[i] = static_cast<Word>(i) << 24 | (random() & 0xFFFFFF);
                            Word da = layout == 0   ? 255
                                      : layout == 1 ? destAlphas[random() % 6]
                                                    : (i < 150 ? 255 : destAlphas[random() % 6]);
                            dst[i] = da << 24 | (random() & 0xFFFFFF);
                        }
                        std::vector<Word> out = dst;
                        for (int at = 0; at < 256; at += piece)
                            BlitKernels::BlendOverGrey(src.data() + at, out.data() + at,
                                                       std::min(piece, 256 - at), k, ca);
                        const Color colour(k, k, k, ca);
                        for (int i = 0; i < 256; ++i)
                            ASSERT_EQ(out[i], RefNormal(src[i], dst[i], colour, false))
                                << std::hex << "source " << src[i] << " dest " << dst[i] << std::dec << " k "
                                << k << " ca " << ca << " piece " << piece;
                    }
    });
}

// The grey-tinted blend into destinations of every alpha: each pair of source and destination
// alpha, at tints whose alpha leaves many sources with nothing to draw (ca 1) or few (ca 254).
TEST(BlitKernelsTest, GreyTintedBlendFollowsTheFormulaForEveryAlphaPair)
{
    OnEverySimdLevel([] {
        for (const auto& [k, ca] : {std::pair{0, 1}, std::pair{90, 254}, std::pair{255, 135}})
            for (int piece : {256, 21, 8})
                CheckEveryAlphaPair(
                    [k, ca](const Word* src, Word* dst, int count) {
                        BlitKernels::BlendOverGrey(src, dst, count, k, ca);
                    },
                    Color(k, k, k, ca), piece);
    });
}

// Groups of eight that only just take the wide grey blend's shortcuts, next to those that only just
// miss them: a transparent source group but for one pixel of alpha 1, an opaque destination group
// but for one pixel of alpha 254 or 0, in every position of the group.
TEST(BlitKernelsTest, GreyTintedBlendTellsShortcutGroupsFromNearMisses)
{
    std::mt19937 random(31);
    OnEverySimdLevel([&] {
        for (int odd = 0; odd < 9; ++odd)
            for (Word oddSource : {1u, 255u})
                for (Word oddDest : {254u, 0u})
                {
                    std::vector<Word> src(32), dst(32);
                    for (int i = 0; i < 32; ++i)
                    {
                        const bool isOdd = i % 8 == odd;
                        // Groups 0 and 1: transparent sources; groups 2 and 3: opaque destinations.
                        const Word sa = i < 16 ? (isOdd && i >= 8 ? oddSource : 0) : 128 + random() % 128;
                        const Word da = i < 16 ? random() % 256 : (isOdd && i >= 24 ? oddDest : 255);
                        src[i] = sa << 24 | (random() & 0xFFFFFF);
                        dst[i] = da << 24 | (random() & 0xFFFFFF);
                    }
                    std::vector<Word> out = dst;
                    BlitKernels::BlendOverGrey(src.data(), out.data(), 32, 200, 240);
                    for (int i = 0; i < 32; ++i)
                        ASSERT_EQ(out[i], RefNormal(src[i], dst[i], Color(200, 200, 200, 240), false))
                            << "pixel " << i << std::hex << " source " << src[i] << " dest " << dst[i];
                }
    });
}

// The run-reading blend is the SSE2 one: it is taken at sse2 and at sse4, which has no blend of
// its own, and never where AVX2 is allowed.
TEST(BlitKernelsTest, TheLevelAloneChoosesWhetherTheRunsAreRead)
{
    OnEverySimdLevel([] {
        EXPECT_EQ(BlitKernels::BlendOverReadsRuns(), Platform::ActiveSimdLevel() < Platform::SimdLevel::Avx2);
    });
}
