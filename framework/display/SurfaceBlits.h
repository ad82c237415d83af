#pragma once
// Unscaled blits of a source rectangle into a locked surface: alpha runs over the source's
// premultiplied display-format pixels (plain, tinted, mirrored), the plain copy of an image
// without partial alpha, the direct blend of a volatile image's own pixels, and the saturating
// additive blit. The caller clips; (x, y) receives the rectangle's top-left pixel.

#include <cstddef>
#include <cstdint>

#include "SurfaceTarget.h"

namespace Tesk
{

class Color;
class Rect;

// A source read in the display's layout: `native` holds one value per pixel, or for a
// palettised source the 256 table entries read through `indices`; `runs` is a per-pixel run
// byte (RLAlpha or RLAdditive). All per-pixel arrays have rows of `stride` pixels.
struct NativeSource
{
    const std::uint32_t* native = nullptr;
    const std::uint8_t* indices = nullptr;
    const std::uint8_t* runs = nullptr;
    int stride = 0;

    std::uint32_t At(std::size_t i) const { return indices != nullptr ? native[indices[i]] : native[i]; }
};

// A source read as 0xAARRGGBB: `bits` per pixel, or `table` read through `indices`.
struct ArgbSource
{
    const std::uint32_t* bits = nullptr;
    const std::uint32_t* table = nullptr;
    const std::uint8_t* indices = nullptr;
    int stride = 0;

    std::uint32_t At(std::size_t i) const { return indices != nullptr ? table[indices[i]] : bits[i]; }
};

// Runs of one alpha class: transparent runs are skipped, opaque runs written, the rest blended
// pixel by pixel; `colour` tints unless it is white. Mirrored: the rectangle's first column
// lands in column x + width - 1 and the rest go leftwards.
void BlitAlphaRuns(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& srcRect,
                   const Color& colour, bool mirror);

// Every pixel copied from the native values; `keyed` skips those with alpha 0.
void BlitNativeCopy(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& srcRect,
                    bool keyed);

// Each pixel blended straight from the source's 0xAARRGGBB value, with no derived tables.
void BlitDirect(const SurfaceTarget& target, const ArgbSource& src, int x, int y, const Rect& srcRect);

// Saturating addition of runs of non-black pixels (runs from RLAdditive); `colour` scales each
// channel unless it is white.
void BlitAdditiveRuns(const SurfaceTarget& target, const NativeSource& src, int x, int y, const Rect& srcRect,
                      const Color& colour, bool mirror);

} // namespace Tesk
