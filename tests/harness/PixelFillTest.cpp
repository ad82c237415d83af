/*
 * Fills runs of pixels laid between two guard words and checks that the whole run, and neither
 * neighbour, takes the colour.
 */
#include "PixelFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(PixelFill, FillsExactlyTheCountAtEverySizeAroundTheDoublings)
{
    constexpr std::uint32_t kGuard = 0x12345678u;
    for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 1024u * 768u})
    {
        // For count 0 the vector is just the two guards and the fill starts at the back one, so
        // writing even one pixel fails.
        std::vector<std::uint32_t> pixels(count + 2, kGuard);
        TeskTest::FillPixels(pixels.data() + 1, count, 0xFF000000u);
        EXPECT_EQ(pixels.front(), kGuard) << count;
        EXPECT_EQ(pixels.back(), kGuard) << count;
        std::size_t filled = 0;
        for (std::size_t i = 1; i <= count; ++i)
            filled += pixels[i] == 0xFF000000u ? 1 : 0;
        EXPECT_EQ(filled, count);
    }
}

} // namespace
