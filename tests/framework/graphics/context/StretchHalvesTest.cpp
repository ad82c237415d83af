#include "StretchRowsSse2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

// One destination pixel of a halving written out from the formulas: the channels of columns 2j
// and 2j + 1 weighed down by the row weights and across by w, then blended by their coverage.
std::uint32_t Expected(const std::vector<std::vector<std::uint32_t>>& rows, const std::vector<int>& weights,
                       int w, int j, std::uint32_t d)
{
    std::uint32_t ch[4];
    for (int c = 0; c < 4; ++c)
    {
        std::int64_t sum = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int column : {2 * j, 2 * j + 1})
                sum += static_cast<std::int64_t>(weights[r]) * w * ((rows[r][column] >> (8 * c)) & 0xFF);
        ch[c] = static_cast<std::uint32_t>(sum >> 16);
    }
    const std::uint32_t o = ch[3];
    if (o == 0)
        return d;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= ((((d >> (8 * c)) & 0xFF) * (256 - o)) / 256 + (ch[c] * o) / 256) << (8 * c);
    const std::uint32_t da = d >> 24;
    return out | (da + ((255 - da) * o) / 255) << 24;
}

// Bright, dark, transparent and opaque pixels, so that sums across carry past 16 bits and every
// coverage from 0 to 255 turns up.
std::uint32_t AnyPixel(std::mt19937& random)
{
    const std::uint32_t v = random();
    switch (v % 4)
    {
    case 0:
        return v | 0xFF000000u;
    case 1:
        return v & 0x00FFFFFFu;
    case 2:
        return v | 0xF0F0F0F0u;
    default:
        return v;
    }
}

struct Weights
{
    int w0, w1, w; // w1 < 0: one row
};

} // namespace

// Every length of row (all tails after the blocks of four), one or two rows with the weights of
// the exact halving, of rows taken whole and of uneven rows, over opaque, translucent and mixed
// destinations; the pixels past the row stay as they were.
TEST(StretchHalves, MatchTheFormulas)
{
    std::mt19937 random(28);
    const Weights fixed[] = {{128, 128, 128}, {128, -1, 128},  {256, -1, 128}, {255, 1, 128},
                             {0, 256, 128},   {100, 156, 128}, {77, -1, 99},   {256, 0, 128}};
    for (int count = 1; count <= 37; ++count)
        for (int round = 0; round < 12; ++round)
        {
            Weights k;
            if (round < 8)
                k = fixed[round];
            else
            {
                k.w0 = static_cast<int>(random() % 257);
                k.w1 = round % 2 == 0 ? -1 : static_cast<int>(random() % (257 - k.w0));
                k.w = 1 + static_cast<int>(random() % 128);
            }
            std::vector<std::vector<std::uint32_t>> rows(k.w1 < 0 ? 1 : 2,
                                                         std::vector<std::uint32_t>(2 * count));
            for (auto& row : rows)
                for (std::uint32_t& p : row)
                    p = AnyPixel(random);
            const std::uint32_t destAlpha = round % 3 == 0 ? 0xFF000000u : 0;
            std::vector<std::uint32_t> dst(count + 3);
            for (std::uint32_t& p : dst)
                p = AnyPixel(random) | destAlpha;
            std::vector<int> weights = {k.w0};
            if (k.w1 >= 0)
                weights.push_back(k.w1);
            std::vector<std::uint32_t> expected = dst;
            for (int j = 0; j < count; ++j)
                expected[j] = Expected(rows, weights, k.w, j, dst[j]);
            Tesk::StretchRowsSse2::ShrinkHalves(rows[0].data(), k.w0, k.w1 < 0 ? nullptr : rows[1].data(),
                                                k.w1 < 0 ? 0 : k.w1, k.w, dst.data(), count);
            ASSERT_EQ(dst, expected) << "count " << count << " weights " << k.w0 << " " << k.w1 << " across "
                                     << k.w;
        }
}
