#pragma once

#include "DirectDrawTypes.h"

#include <cstdint>

namespace Tesk
{

// The texture formats as bits, which also form sets.
enum PixelFormat : int
{
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_R5G6B5 = 4,
    PixelFormat_Palette8 = 8,
};

DDPIXELFORMAT MakePixelFormat(int format);
// The PixelFormat whose flags, bit count and masks all match, else 0.
int ClassifyPixelFormat(const DDPIXELFORMAT& format);
int TexelBytes(int format);

// One row of texels from ARGB pixels, or from colour indices for Palette8.
void ConvertToTexture(int format, const std::uint32_t* pixels, const std::uint8_t* indices, int count,
                      void* texels);
// One row of ARGB pixels from texels; palette: 256 entries as ARGB, for Palette8.
void ConvertFromTexture(int format, const void* texels, int count, const std::uint32_t* palette,
                        std::uint32_t* pixels);

} // namespace Tesk
