#pragma once
// The locked 16- or 32-bit surface a surface writer draws into: its pixels and masks from the
// lock, the channel shifts, bit counts and saturating add tables from the display.

#include <cstddef>
#include <cstdint>

#include "DirectDrawTypes.h"

namespace Tesk
{

class DDInterface;

struct SurfaceTarget
{
    std::uint8_t* pixels = nullptr;
    // Bytes from one row to the next, rounded down to whole pixels.
    std::ptrdiff_t rowBytes = 0;
    // Row pitch in pixels (the lock's pitch divided by the pixel size).
    int pitchPixels = 0;
    int depth = 0;              // 16 or 32; anything else is never written
    std::uint32_t mask[3] = {}; // red, green, blue
    int shift[3] = {};
    int bits[3] = {};
    const int* addTable[3] = {};
    // The display's blue mask < green mask < red mask.
    bool rgbOrder = false;

    // False for a depth the writers do not draw.
    bool Drawable() const { return depth == 16 || depth == 32; }
    std::uint8_t* Row(int y) const { return pixels + rowBytes * y; }
    std::uint32_t GreenMask() const { return mask[1]; }
};

SurfaceTarget MakeSurfaceTarget(const DDSURFACEDESC2& locked, const DDInterface& display);

// A 16-bit pixel with its green channel moved to the top half, so that three channels are
// blended by one multiplication; `spread` is 0x07E0F81F (5-6-5) or 0x03E07C1F (5-5-5).
inline std::uint32_t Spread(std::uint32_t p, std::uint32_t spread)
{
    return (p | (p << 16)) & spread;
}

inline std::uint32_t Fold(std::uint32_t v)
{
    return (v | (v >> 16)) & 0xFFFFu;
}

// The spread mask of a 16-bit layout with this green mask, or 0 when it has none.
inline std::uint32_t SpreadMaskOf(std::uint32_t greenMask)
{
    if (greenMask == 0x07E0u)
        return 0x07E0F81Fu;
    if (greenMask == 0x03E0u)
        return 0x03E07C1Fu;
    return 0;
}

// Saturating additive blend of each channel's table index: the table entries, shifted back to
// their place, ORed.
struct AddTables
{
    const int* table[3];
    int shift[3];
    std::uint32_t keep; // 0xFFFF on 16-bit surfaces

    explicit AddTables(const SurfaceTarget& t)
        : table{t.addTable[0], t.addTable[1], t.addTable[2]}, shift{t.shift[0], t.shift[1], t.shift[2]},
          keep(t.depth == 16 ? 0xFFFFu : 0xFFFFFFFFu)
    {
    }

    std::uint32_t Add(std::uint32_t r, std::uint32_t g, std::uint32_t b) const
    {
        return ((static_cast<std::uint32_t>(table[0][r]) << shift[0]) |
                (static_cast<std::uint32_t>(table[1][g]) << shift[1]) |
                (static_cast<std::uint32_t>(table[2][b]) << shift[2])) &
               keep;
    }
};

template <typename Pixel> inline Pixel* PixelRow(const SurfaceTarget& t, int y)
{
    return reinterpret_cast<Pixel*>(t.Row(y));
}

} // namespace Tesk
