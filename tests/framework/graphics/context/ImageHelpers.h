/*
 * Builds small 32-bit ARGB test images from a per-pixel function and reads their pixels back, so
 * tests can fill, draw and compare.
 */
#pragma once

#include "MemoryImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TeskTest
{

// A memory image with no owner application, filled pixel by pixel.
inline std::unique_ptr<Tesk::MemoryImage> MakeImage(int width, int height,
                                                    const std::function<std::uint32_t(int, int)>& pixel)
{
    auto image = std::make_unique<Tesk::MemoryImage>(nullptr);
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = pixel(x, y);
    // The loop wrote through the raw pointer, so the image is told afterwards, once the pixels are
    // final.
    image->NotifyBitsChanged();
    image->UpdateAlphaFlags();
    return image;
}

inline std::unique_ptr<Tesk::MemoryImage> MakeFilled(int width, int height, std::uint32_t argb)
{
    return MakeImage(width, height, [argb](int, int) { return argb; });
}

inline std::vector<std::uint32_t> Pixels(Tesk::MemoryImage& image)
{
    // The result is a copy, so it can hold the state before a later draw.
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + image.mWidth * image.mHeight);
}

inline std::uint32_t At(Tesk::MemoryImage& image, int x, int y)
{
    // There is no range check; x and y must lie inside the image.
    return image.GetBits()[y * image.mWidth + x];
}

// A deterministic pattern with varied colours and alphas.
inline std::uint32_t Pattern(int x, int y)
{
    // Alpha is 0, 128 or 255: (0,0) gives 0, (1,2) gives 59 % 5 = 4 and 3 % 3 = 0, hence 128, and
    // (1,1) gives 255.
    const std::uint32_t a = (x * 37 + y * 11) % 5 == 0 ? 0 : ((x + y) % 3 == 0 ? 128 : 255);
    return a << 24 | static_cast<std::uint32_t>((x * 23) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 41) & 0xFF) << 8 |
           static_cast<std::uint32_t>(((x ^ y) * 13) & 0xFF);
}

} // namespace TeskTest
