#pragma once
// The one-pixel arithmetic of the software 3D device: texel sampling, tinting and the blend pairs
// into each target format. Every wider form of a span or row gives these results bit for bit.

#include "DeviceRaster.h"

#include <algorithm>
#include <cstdint>

namespace Tesk::DevicePixel
{

// x * y / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

struct Dest888
{
    using Pixel = std::uint32_t;
    static std::uint32_t Load(const Pixel* p) { return *p & 0xFFFFFFu; }
    static void Store(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        *p = 0xFF000000u | r << 16 | g << 8 | b;
    }
};

// 16-bit targets widen each field by repeating its top bits, and keep the top bits on the way back.
template <int GreenBits> struct Dest16
{
    using Pixel = std::uint16_t;
    static constexpr int kRedShift = 5 + GreenBits;
    static std::uint32_t Load(const Pixel* p)
    {
        const std::uint32_t d = *p;
        const std::uint32_t r = (d >> kRedShift) & 0x1F;
        const std::uint32_t g = (d >> 5) & ((1u << GreenBits) - 1);
        const std::uint32_t b = d & 0x1F;
        const std::uint32_t g8 = (g << (8 - GreenBits)) | (g >> (2 * GreenBits - 8));
        return ((r << 3) | (r >> 2)) << 16 | g8 << 8 | ((b << 3) | (b >> 2));
    }
    static void Store(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        *p = static_cast<Pixel>((r >> 3) << kRedShift | (g >> (8 - GreenBits)) << 5 | b >> 3);
    }
};

using Dest565 = Dest16<6>;
using Dest555 = Dest16<5>;

inline std::uint32_t ClampIndex(std::int32_t i, int size)
{
    return static_cast<std::uint32_t>(i < 0 ? 0 : (i >= size ? size - 1 : i));
}

// Two texel pairs mixed by an 8-bit weight, alpha and green in one word, red and blue in the other.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t w)
{
    const std::uint32_t rb = (((p & 0xFF00FFu) * (256 - w) + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        ((((p >> 8) & 0xFF00FFu) * (256 - w) + ((q >> 8) & 0xFF00FFu) * w)) & 0xFF00FF00u;
    return rb | ag;
}

// u and v are texel positions in 16.16; coordinates beyond the edges are clamped.
inline std::uint32_t SamplePoint(const DeviceTexels& t, std::uint32_t u, std::uint32_t v)
{
    const std::uint32_t x = ClampIndex(static_cast<std::int32_t>(u) >> 16, t.width);
    const std::uint32_t y = ClampIndex(static_cast<std::int32_t>(v) >> 16, t.height);
    return t.bits[y * static_cast<std::uint32_t>(t.stride) + x];
}

inline std::uint32_t SampleBilinear(const DeviceTexels& t, std::uint32_t u, std::uint32_t v)
{
    const std::int32_t su = static_cast<std::int32_t>(u - 0x8000u);
    const std::int32_t sv = static_cast<std::int32_t>(v - 0x8000u);
    const std::int32_t x = su >> 16;
    const std::int32_t y = sv >> 16;
    const std::uint32_t fx = (static_cast<std::uint32_t>(su) >> 8) & 0xFF;
    const std::uint32_t fy = (static_cast<std::uint32_t>(sv) >> 8) & 0xFF;
    const std::uint32_t x0 = ClampIndex(x, t.width);
    const std::uint32_t x1 = ClampIndex(x + 1, t.width);
    const std::uint32_t* row0 = t.bits + ClampIndex(y, t.height) * static_cast<std::uint32_t>(t.stride);
    const std::uint32_t* row1 = t.bits + ClampIndex(y + 1, t.height) * static_cast<std::uint32_t>(t.stride);
    return Lerp(Lerp(row0[x0], row0[x1], fx), Lerp(row1[x0], row1[x1], fx), fy);
}

// Texture times diffuse, then the blend pair, for one pixel.
template <typename Dest, DeviceBlend Blend>
inline void Finish(typename Dest::Pixel* p, std::uint32_t a, std::uint32_t r, std::uint32_t g,
                   std::uint32_t b)
{
    if constexpr (Blend == DeviceBlend::Opaque)
    {
        Dest::Store(p, r, g, b);
        return;
    }
    else if constexpr (Blend == DeviceBlend::Alpha)
    {
        if (a == 0)
            return;
        if (a == 255)
        {
            Dest::Store(p, r, g, b);
            return;
        }
        const std::uint32_t d = Dest::Load(p);
        const std::uint32_t k = 255 - a;
        Dest::Store(p, std::min(255u, Mul255(r, a) + Mul255(d >> 16, k)),
                    std::min(255u, Mul255(g, a) + Mul255((d >> 8) & 0xFF, k)),
                    std::min(255u, Mul255(b, a) + Mul255(d & 0xFF, k)));
    }
    else if constexpr (Blend == DeviceBlend::AlphaAdd)
    {
        if (a == 0)
            return;
        const std::uint32_t d = Dest::Load(p);
        Dest::Store(p, std::min(255u, Mul255(r, a) + (d >> 16)),
                    std::min(255u, Mul255(g, a) + ((d >> 8) & 0xFF)),
                    std::min(255u, Mul255(b, a) + (d & 0xFF)));
    }
    else if constexpr (Blend == DeviceBlend::Add)
    {
        const std::uint32_t d = Dest::Load(p);
        Dest::Store(p, std::min(255u, r + (d >> 16)), std::min(255u, g + ((d >> 8) & 0xFF)),
                    std::min(255u, b + (d & 0xFF)));
    }
    else
    {
        const std::uint32_t d = Dest::Load(p);
        Dest::Store(p, Mul255(r, d >> 16), Mul255(g, (d >> 8) & 0xFF), Mul255(b, d & 0xFF));
    }
}

// The texel under the draw's colour (its alpha too when modulated), packed as the texel is.
inline std::uint32_t TintTexel(std::uint32_t texel, std::uint32_t color, bool modulateAlpha)
{
    if (color == 0xFFFFFFFFu)
        return texel;
    const std::uint32_t a = modulateAlpha ? Mul255(texel >> 24, color >> 24) : texel >> 24;
    return a << 24 | Mul255((texel >> 16) & 0xFF, (color >> 16) & 0xFF) << 16 |
           Mul255((texel >> 8) & 0xFF, (color >> 8) & 0xFF) << 8 | Mul255(texel & 0xFF, color & 0xFF);
}

template <typename Dest, DeviceBlend Blend>
inline void FinishTexel(typename Dest::Pixel* p, std::uint32_t texel, std::uint32_t color, bool modulateAlpha)
{
    const std::uint32_t t = TintTexel(texel, color, modulateAlpha);
    Finish<Dest, Blend>(p, t >> 24, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF);
}

// A texel premultiplied for the draw's colour (DevicePremultiply) over a pixel of a 888 target: its
// amount plus, by its alpha, the pixel's share; a clear texel leaves the pixel as it is.
inline std::uint32_t MixAmount(std::uint32_t amount, std::uint32_t d, bool addAlpha)
{
    if (amount == 0)
        return d;
    const std::uint32_t kept = 255 - (amount >> 24);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const std::uint32_t target = (d >> shift) & 0xFF;
        const std::uint32_t share = addAlpha ? target : Mul255(target, kept);
        out |= std::min(255u, ((amount >> shift) & 0xFF) + share) << shift;
    }
    return out;
}

} // namespace Tesk::DevicePixel
