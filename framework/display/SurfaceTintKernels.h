#pragma once

#include <cstdint>

namespace Tesk::SurfaceTintKernels
{

// The tinted blend onto an 8-8-8 surface of native source words (alpha in the top byte), channel
// by channel with factors f (red, green, blue): ((d * inv + n * f) >> 8) & 0xFF, where
// inv = 256 - floor(sa * alpha / 255), or inv = 0 with `opaque` (an opaque run of an opaque
// tint, which replaces the destination). The top byte of the result is 0.
void Tint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
            std::uint32_t alpha, bool opaque);

// The tinted additive blit onto an 8-8-8 surface: each channel becomes
// min(d + ((n * f) >> 8), 255); the top byte of the result is 0.
void AddTint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3]);

} // namespace Tesk::SurfaceTintKernels
