#pragma once

#include "SWTriFixed.h"

#include <array>
#include <cstdint>

namespace Tesk
{

// A colour interpolant (channel << 16) held to 0..255 so that rounding drift can neither wrap a
// channel nor turn a slightly negative alpha opaque.
inline std::uint32_t SWTriClampChannel(std::uint32_t q)
{
    const std::int32_t s = static_cast<std::int32_t>(q);
    return static_cast<std::uint32_t>(s < 0 ? 0 : (s > 0xFF0000 ? 0xFF0000 : s));
}

// The 8-bit red, green and blue of clamped interpolants as a 0x00RRGGBB word.
inline std::uint32_t SWTriRgbWord(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16);
}

inline std::uint32_t SWTriTexel(const std::uint32_t* bits, std::uint32_t count, std::uint32_t index)
{
    return index < count ? bits[index] : 0u;
}

// Every channel of an RGB word times one weight, over 256 (red and blue share a product).
inline std::uint32_t SWTriScale(std::uint32_t rgb, std::uint32_t w)
{
    return ((((rgb & 0xFF00FFu) * w) >> 8) & 0xFF00FFu) | ((((rgb & 0xFF00u) * w) >> 8) & 0xFF00u);
}

// Each channel of an RGB word times its own factor, over 256.
inline std::uint32_t SWTriModulate(std::uint32_t rgb, std::uint32_t kr, std::uint32_t kg, std::uint32_t kb)
{
    return ((((rgb & 0xFF0000u) * kr) >> 8) & 0xFF0000u) | ((((rgb & 0xFF00u) * kg) >> 8) & 0xFF00u) |
           (((rgb & 0xFFu) * kb) >> 8);
}

struct SWTriFiltered
{
    std::uint32_t rgb; // premultiplied by the texels' alpha
    std::uint32_t a;
};

// Alpha-weighted bilinear filter around (u - 0.5, v - 0.5); texels outside the array weigh nothing.
inline SWTriFiltered SWTriBilinear(const std::uint32_t* bits, std::uint32_t width, std::uint32_t count,
                                   std::uint32_t u, std::uint32_t v)
{
    const std::int32_t su = static_cast<std::int32_t>(u - 0x8000u);
    const std::int32_t sv = static_cast<std::int32_t>(v - 0x8000u);
    const std::int32_t fu = SWTriFixedFloor(su);
    const std::int32_t fv = SWTriFixedFloor(sv);
    const std::uint32_t base =
        static_cast<std::uint32_t>(fv >> 16) * width + static_cast<std::uint32_t>(fu >> 16);
    std::uint32_t tp, tq, tr, ts;
    if (base < count && count - base > width + 1)
    {
        // All four inside the array: one test instead of four.
        tp = bits[base];
        tq = bits[base + 1];
        tr = bits[base + width];
        ts = bits[base + width + 1];
    }
    else
    {
        tp = SWTriTexel(bits, count, base);
        tq = SWTriTexel(bits, count, base + 1);
        tr = SWTriTexel(bits, count, base + width);
        ts = SWTriTexel(bits, count, base + width + 1);
    }
    const std::uint32_t fx = (static_cast<std::uint32_t>(su - fu) & 0xFFFEu) + 1;
    const std::uint32_t fy = (static_cast<std::uint32_t>(sv - fv) & 0xFFFEu) + 1;
    const std::uint32_t gx = 0x10000u - fx;
    const std::uint32_t gy = 0x10000u - fy;
    const std::uint32_t wp = (((gx * gy) >> 16) * (tp >> 24)) >> 16;
    const std::uint32_t wq = (((fx * gy) >> 16) * (tq >> 24)) >> 16;
    const std::uint32_t wr = (((gx * fy) >> 16) * (tr >> 24)) >> 16;
    const std::uint32_t ws = (((fx * fy) >> 16) * (ts >> 24)) >> 16;
    const std::uint32_t rb =
        (tp & 0xFF00FFu) * wp + (tq & 0xFF00FFu) * wq + (tr & 0xFF00FFu) * wr + (ts & 0xFF00FFu) * ws;
    const std::uint32_t g =
        (tp & 0xFF00u) * wp + (tq & 0xFF00u) * wq + (tr & 0xFF00u) * wr + (ts & 0xFF00u) * ws;
    return {((rb >> 8) & 0xFF00FFu) | ((g >> 8) & 0xFF00u), wp + wq + wr + ws};
}

// 32-bit destination that keeps alpha (memory images).
struct SWTriDestArgb
{
    using Pixel = std::uint32_t;
    static constexpr bool kScalesInPlace = false;
};

// 32-bit destination whose top byte is ignored and written as 0xFF.
struct SWTriDest888
{
    using Pixel = std::uint32_t;
    static constexpr bool kScalesInPlace = true;

    static std::uint32_t DestPart(std::uint32_t d, std::uint32_t w) { return SWTriScale(d, w); }
    static void Opaque(Pixel* p, std::uint32_t rgb) { *p = rgb | 0xFF000000u; }
    static void BlendPoint(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = (SWTriScale(rgb, a) + DestPart(*p, 255 - a)) | 0xFF000000u;
    }
    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = (rgb + DestPart(*p, 255 - a)) | 0xFF000000u;
    }
};

// 16-bit destinations; RedBlueMask and GreenMask give the field layout.
template <std::uint32_t RedBlueMask, std::uint32_t GreenMask> struct SWTriDest16
{
    using Pixel = std::uint16_t;
    static constexpr bool kScalesInPlace = true;

    static std::uint32_t Pack(std::uint32_t w)
    {
        if constexpr (GreenMask == 0x7E0u)
            return ((w >> 8) & 0xF800u) | ((w >> 5) & 0x7E0u) | ((w >> 3) & 0x1Fu);
        else
            return ((w >> 9) & 0x7C00u) | ((w >> 6) & 0x3E0u) | ((w >> 3) & 0x1Fu);
    }
    static std::uint32_t DestPart(std::uint32_t d, std::uint32_t a)
    {
        const std::uint32_t k = (255 - a) >> 3;
        return ((((d & RedBlueMask) * k) >> 5) & RedBlueMask) | ((((d & GreenMask) * k) >> 5) & GreenMask);
    }
    static void Opaque(Pixel* p, std::uint32_t rgb) { *p = static_cast<Pixel>(Pack(rgb)); }
    static void BlendPoint(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = static_cast<Pixel>(DestPart(*p, a) + Pack(SWTriScale(rgb, a)));
    }
    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = static_cast<Pixel>(DestPart(*p, a) + Pack(rgb));
    }
};

using SWTriDest565 = SWTriDest16<0xF81Fu, 0x7E0u>;
using SWTriDest555 = SWTriDest16<0x7C1Fu, 0x3E0u>;

// ceil(2^32 / d): floor(n * r >> 32) equals floor(n / d) for every n below 2^24.
constexpr std::array<std::uint64_t, 257> SWTriMakeReciprocals()
{
    std::array<std::uint64_t, 257> table{};
    for (std::uint64_t d = 1; d <= 256; ++d)
        table[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    return table;
}

inline constexpr std::array<std::uint64_t, 257> kSWTriReciprocals = SWTriMakeReciprocals();

// Source colour s (each channel already weighted by its alpha) at alpha as over an ARGB pixel,
// weighing the destination by its own alpha. A result alpha of 0 would divide by zero: the pixel
// stays as it is.
inline void SWTriBlendArgb(std::uint32_t* p, std::uint32_t s, std::uint32_t alpha)
{
    const std::uint32_t d = *p;
    const std::uint32_t da = d >> 24;
    const std::uint32_t k = 256 - alpha;
    const std::uint32_t ao = 256 - (((256 - da) * k) >> 8);
    if (ao == 256)
    {
        // (Nearly) opaque destination: the quotient is a shift, and no channel can pass 255, so
        // the channels stay packed.
        *p = 0xFF000000u | (SWTriScale(SWTriScale(d, da), k) + s);
        return;
    }
    if (ao == 0)
        return;
    const std::uint64_t inv = kSWTriReciprocals[ao];
    auto channel = [&](std::uint32_t dc, std::uint32_t sc) {
        const std::uint32_t n = ((dc * da) >> 8) * k + 256 * sc;
        const std::uint32_t c = static_cast<std::uint32_t>((n * inv) >> 32);
        return c > 255 ? 255u : c;
    };
    *p = ((ao - 1) << 24) | (channel((d >> 16) & 0xFF, s >> 16) << 16) |
         (channel((d >> 8) & 0xFF, (s >> 8) & 0xFF) << 8) | channel(d & 0xFF, s & 0xFF);
}

} // namespace Tesk
