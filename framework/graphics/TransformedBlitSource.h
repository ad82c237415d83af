#pragma once

#include "MemoryImage.h"
#include "Rect.h"

#include <cstdint>

namespace Tesk
{

// The pixels of a blit source: its ARGB words, or its colour table and indices while it is
// palettised (reading GetBits would end the palette).
struct TransformedBlitSource
{
    const std::uint32_t* bits = nullptr;
    const std::uint32_t* table = nullptr;
    const std::uint8_t* indices = nullptr;
    int width = 0;
    int height = 0;

    explicit TransformedBlitSource(MemoryImage* src) : width(src->mWidth), height(src->mHeight)
    {
        if (src->mColorTable != nullptr && src->mColorIndices != nullptr)
        {
            table = src->mColorTable;
            indices = src->mColorIndices;
        }
        else
        {
            bits = src->GetBits();
        }
    }

    bool Valid() const { return bits != nullptr || table != nullptr; }

    // Copies count pixels of row y from column x into out.
    void ReadRow(int x, int y, int count, std::uint32_t* out) const
    {
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
        if (bits != nullptr)
        {
            for (int i = 0; i < count; ++i)
                out[i] = bits[offset + i];
            return;
        }
        for (int i = 0; i < count; ++i)
            out[i] = table[indices[offset + i]];
    }

    // The part of a source rectangle that lies inside the image.
    Rect Clip(const Rect& r) const { return r.Intersection(Rect(0, 0, width, height)); }
};

} // namespace Tesk
