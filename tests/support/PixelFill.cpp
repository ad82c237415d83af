/*
 * Seeds a short run, then copies the filled part onto the rest.
 */
#include "PixelFill.h"

#include <algorithm>
#include <cstring>

namespace TeskTest
{

void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t argb)
{
    constexpr std::size_t kSeed = 64;
    const std::size_t seed = std::min(count, kSeed);
    std::fill(pixels, pixels + seed, argb);
    for (std::size_t filled = seed; filled < count;)
    {
        // The last copy is cut to fit: 200 pixels grow 64, 128, 200.
        const std::size_t run = std::min(filled, count - filled);
        std::memcpy(pixels + filled, pixels, run * sizeof(std::uint32_t));
        filled += run;
    }
}

} // namespace TeskTest
