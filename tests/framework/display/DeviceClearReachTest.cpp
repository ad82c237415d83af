// How far around each texel of a bordered premultiplied copy its texels are all clear: for every
// texel of the copy, border included, the nearest texel that is not clear along both axes less one,
// as a search of the whole copy finds it, up to 254, on textures with few, many and no texels that
// are not clear, at their edges too.
#include "DeviceRaster.h"
#include "DeviceSpansAvx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

struct Texture
{
    const char* name;
    int width;
    int height;
    int everyNth; // 0: all clear; otherwise every nth texel of a shuffled order is not clear
};

std::vector<std::uint32_t> Texels(const Texture& t)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(t.width) * t.height);
    std::uint32_t state = 12345;
    for (std::uint32_t& texel : texels)
    {
        state = state * 1664525u + 1013904223u;
        const bool shown = t.everyNth != 0 && (state >> 16) % static_cast<std::uint32_t>(t.everyNth) == 0;
        texel = shown ? 0x80402010u : 0x00FFFFFFu;
    }
    return texels;
}

// The reach by its definition: every texel of the copy against every other.
int ReachBySearch(const std::uint32_t* copy, int stride, int rows, int x, int y)
{
    int nearest = 255;
    for (int yy = 0; yy < rows; ++yy)
        for (int xx = 0; xx < stride; ++xx)
            if (copy[yy * stride + xx] != 0)
                nearest = std::min(nearest, std::max(std::abs(xx - x), std::abs(yy - y)));
    return std::max(nearest - 1, 0);
}

TEST(DeviceClearReach, IsTheDistanceToTheNearestTexelNotClearLessOne)
{
    const Texture textures[] = {
        {"scattered", 23, 17, 29},     {"dense", 9, 6, 2},       {"one row", 40, 1, 7},
        {"one column", 1, 30, 5},      {"all clear", 12, 11, 0}, {"sprite sized", 64, 64, 400},
        {"wide and low", 300, 3, 250},
    };
    for (const Texture& texture : textures)
    {
        const std::vector<std::uint32_t> texels = Texels(texture);
        const Tesk::DeviceTexels t{texels.data(), texture.width, texture.width, texture.height};
        std::vector<std::uint32_t> copy(Tesk::DevicePremultipliedSize(texture.width, texture.height));
        std::vector<std::uint8_t> reach(copy.size(), 0xEE);
        const std::uint32_t* origin = Tesk::DevicePremultiplyBordered(t, 0xFFFFFFFFu, false, copy.data());
        const std::uint8_t* reachOrigin =
            Tesk::DeviceClearReach(origin, texture.width, texture.height, reach.data());
        const int border = Tesk::kDevicePremultipliedBorder;
        const int stride = Tesk::DevicePremultipliedStride(texture.width);
        const int rows = texture.height + 2 * border;
        EXPECT_EQ(reachOrigin, reach.data() + border * stride + border) << texture.name;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < stride; ++x)
                ASSERT_EQ(reach[static_cast<std::size_t>(y * stride + x)],
                          ReachBySearch(copy.data(), stride, rows, x, y))
                    << texture.name << " at " << x << ", " << y;
    }
}

} // namespace
