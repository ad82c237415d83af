#pragma once
// The 1280 x 800 sprite frame of the image benchmarks: an opaque background and 64 sprites of
// 256 x 256 with soft alpha edges, placed on an 8 x 8 grid.

#include "Color.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace SpriteFrame
{

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 800;
constexpr int kSprite = 256;
constexpr int kSprites = 64;
inline const Tesk::Color kTint(255, 200, 160, 220);

// An opaque body, a soft rim 24 pixels wide and transparent corners.
inline std::uint32_t SpritePixel(int x, int y)
{
    const double dx = x - kSprite / 2.0 + 0.5, dy = y - kSprite / 2.0 + 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    const std::uint32_t a = r >= 127 ? 0 : (r > 103 ? static_cast<std::uint32_t>((127 - r) * 255 / 24) : 255);
    return a << 24 | static_cast<std::uint32_t>((x * 3) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

inline std::uint32_t BackgroundPixel(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>((x / 5) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y / 3) & 0xFF) << 8 | static_cast<std::uint32_t>((x + y) & 0xFF);
}

struct Placement
{
    int x;
    int y;
};

inline std::vector<Placement> Placements()
{
    std::vector<Placement> places;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            places.push_back({i * (kFrameWidth - kSprite) / 7, j * (kFrameHeight - kSprite) / 7});
    return places;
}

inline std::vector<std::uint32_t> Pixels(int width, int height, std::uint32_t (*pixel)(int, int))
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    return out;
}

} // namespace SpriteFrame
