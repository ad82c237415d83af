#pragma once
// Conversions between 0xAARRGGBB pixels and the pixels of a 16- or 32-bit surface, by the
// surface's channel masks.

#include <cstdint>

#include "DirectDrawTypes.h"

namespace Tesk
{

struct SurfaceChannels
{
    std::uint32_t mask[3]; // red, green, blue
    int shift[3];
    int bits[3];

    explicit SurfaceChannels(const DDPIXELFORMAT& format);

    // Alpha is dropped; each channel keeps its top bits.
    std::uint32_t FromArgb(std::uint32_t argb) const
    {
        return (((argb >> (24 - bits[0])) << shift[0]) & mask[0]) |
               (((argb >> (16 - bits[1])) << shift[1]) & mask[1]) |
               (((argb >> (8 - bits[2])) << shift[2]) & mask[2]);
    }

    // Opaque; each channel's bits become the top bits of its byte.
    std::uint32_t ToArgb(std::uint32_t pixel) const
    {
        return 0xFF000000u | ((((pixel >> shift[0]) << (8 - bits[0])) & 0xFF) << 16) |
               ((((pixel >> shift[1]) << (8 - bits[1])) & 0xFF) << 8) |
               (((pixel >> shift[2]) << (8 - bits[2])) & 0xFF);
    }
};

} // namespace Tesk
