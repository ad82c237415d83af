/*
 * Describes four texture layouts as DirectDraw pixel formats and converts rows of 32-bit ARGB
 * pixels to and from them. ClassifyPixelFormat compares against what MakePixelFormat builds, so
 * those two agree by construction. The shifts in the two converters and the sizes in TexelBytes
 * repeat the layouts by hand and must change with them. Functions given a format expect a single
 * bit: a set such as 3 falls to their default cases, which return zeros or write nothing.
 */
#include "TexturePixelFormat.h"

#include <cstring>
#include <initializer_list>

namespace Tesk
{

DDPIXELFORMAT MakePixelFormat(int format)
{
    switch (format)
    {
    case PixelFormat_A8R8G8B8:
        return DDPIXELFORMAT{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, DDPF_RGB | DDPF_ALPHAPIXELS};
    case PixelFormat_A4R4G4B4:
        return DDPIXELFORMAT{16, 0x0F00, 0x00F0, 0x000F, 0xF000, DDPF_RGB | DDPF_ALPHAPIXELS};
    case PixelFormat_R5G6B5:
        return DDPIXELFORMAT{16, 0xF800, 0x07E0, 0x001F, 0, DDPF_RGB};
    case PixelFormat_Palette8:
        return DDPIXELFORMAT{8, 0, 0, 0, 0, DDPF_RGB | DDPF_PALETTEINDEXED8};
    default:
        return DDPIXELFORMAT{};
    }
}

int ClassifyPixelFormat(const DDPIXELFORMAT& format)
{
    for (int candidate :
         {PixelFormat_A8R8G8B8, PixelFormat_A4R4G4B4, PixelFormat_R5G6B5, PixelFormat_Palette8})
    {
        const DDPIXELFORMAT k = MakePixelFormat(candidate);
        // Flags must be equal, not merely contained: one extra flag bit makes a format unknown.
        if (format.dwFlags == k.dwFlags && format.dwRGBBitCount == k.dwRGBBitCount &&
            format.dwRBitMask == k.dwRBitMask && format.dwGBitMask == k.dwGBitMask &&
            format.dwBBitMask == k.dwBBitMask && format.dwRGBAlphaBitMask == k.dwRGBAlphaBitMask)
            return candidate;
    }
    return 0;
}

int TexelBytes(int format)
{
    switch (format)
    {
    case PixelFormat_A8R8G8B8:
        return 4;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5:
        return 2;
    case PixelFormat_Palette8:
        return 1;
    default:
        return 0;
    }
}

// The texels need room for count * TexelBytes(format) bytes. Palette8 reads only the indices and
// the other formats only the pixels. A count below zero must not come in, since memcpy would take
// it as a huge size.
void ConvertToTexture(int format, const std::uint32_t* pixels, const std::uint8_t* indices, int count,
                      void* texels)
{
    switch (format)
    {
    case PixelFormat_A8R8G8B8:
        std::memcpy(texels, pixels, static_cast<std::size_t>(count) * 4);
        break;
    case PixelFormat_A4R4G4B4: {
        auto* out = static_cast<std::uint16_t*>(texels);
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t p = pixels[i];
            // Keeps the top four bits of each channel without rounding: 0x80FF4020 becomes 0x8F42.
            out[i] = static_cast<std::uint16_t>((p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) |
                                                (p >> 4 & 0x000F));
        }
        break;
    }
    case PixelFormat_R5G6B5: {
        auto* out = static_cast<std::uint16_t*>(texels);
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t p = pixels[i];
            // Alpha is dropped, and the low bits of each colour are cut off.
            out[i] = static_cast<std::uint16_t>((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F));
        }
        break;
    }
    case PixelFormat_Palette8:
        std::memcpy(texels, indices, static_cast<std::size_t>(count));
        break;
    default:
        break;
    }
}

void ConvertFromTexture(int format, const void* texels, int count, const std::uint32_t* palette,
                        std::uint32_t* pixels)
{
    switch (format)
    {
    case PixelFormat_A8R8G8B8:
        std::memcpy(pixels, texels, static_cast<std::size_t>(count) * 4);
        break;
    case PixelFormat_A4R4G4B4: {
        const auto* in = static_cast<const std::uint16_t*>(texels);
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t t = in[i];
            // The low four bits of each channel stay zero, so 0x8F42 gives 0x80F04020 and full
            // intensity returns as 0xF0.
            pixels[i] = (t & 0xF000) << 16 | (t & 0x0F00) << 12 | (t & 0x00F0) << 8 | (t & 0x000F) << 4;
        }
        break;
    }
    case PixelFormat_R5G6B5: {
        const auto* in = static_cast<const std::uint16_t*>(texels);
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t t = in[i];
            // The format stores no alpha, so pixels come back opaque; white, 0xFFFF, returns as
            // 0xFFF8FCF8.
            pixels[i] = 0xFF000000u | (t & 0xF800) << 8 | (t & 0x07E0) << 5 | (t & 0x001F) << 3;
        }
        break;
    }
    case PixelFormat_Palette8: {
        const auto* in = static_cast<const std::uint8_t*>(texels);
        // Only this case reads the palette, and alpha comes from its entry.
        for (int i = 0; i < count; ++i)
            pixels[i] = palette[in[i]];
        break;
    }
    default:
        break;
    }
}

} // namespace Tesk
