/*
 * Finds the tight box around the visible pixels of a rectangle by visiting each pixel once and
 * widening four bounds.
 */
#include "GlyphInk.h"

#include "MemoryImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Tesk
{

Rect InkBounds(const MemoryImage& image, const Rect& r)
{
    const std::uint32_t* bits = image.mBits;
    const std::uint32_t* table = image.mColorTable;
    const std::uint8_t* indices = image.mColorIndices;
    if (bits == nullptr && (table == nullptr || indices == nullptr))
        return r;
    // The bounds start inside out, so the first visible pixel sets all four. With none, right
    // stays below left, which the test after the loops relies on.
    int left = r.mX + r.mWidth;
    int right = r.mX - 1;
    int top = r.mY + r.mHeight;
    int bottom = r.mY - 1;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
    {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.mWidth);
        for (int x = r.mX; x < r.mX + r.mWidth; ++x)
        {
            const std::uint32_t pixel = bits != nullptr ? bits[row + x] : table[indices[row + x]];
            if ((pixel >> 24) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return Rect(r.mX, r.mY, 0, 0);
    // Both ends are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace Tesk
