#pragma once
// AVX2 forms of the software 3D device's textured spans into 32-bit targets, eight pixels a step,
// with the results of the one-pixel walk bit for bit.

#include <cstdint>

namespace Tesk
{

struct DeviceSpanSetup
{
    const std::uint32_t* texels = nullptr; // ARGB
    int stride = 0;                        // texels per row
    int width = 0;
    int height = 0;
    std::uint32_t color = 0xFFFFFFFFu; // the diffuse colour when not Gouraud
    bool modulateAlpha = false;
    bool bilinear = false;
    bool gouraud = false;  // a, r, g, b interpolants (each << 16) come before u and v
    bool addAlpha = false; // blend: source alpha, one; otherwise source alpha, inverse source alpha
    int pitch = 0;         // the target's bytes a row
    // Optional, point sampled flat spans only: DevicePremultiply of the texels for the span's colour,
    // read in place of texels and colour; texel (0, 0) of a copy bordered all round by
    // kDevicePremultipliedBorder repeats of its edge texels, rows width + 2 x border apart.
    const std::uint32_t* premultiplied = nullptr;
};

// The border of premultiplied texels: a span reaching that far past the texture reads the clamped
// texel without clamping.
constexpr int kDevicePremultipliedBorder = 2;

// Draws the span of n pixels from p and returns n, or 0 without AVX2; q and dqdx are the walk's
// interpolants at p and their steps.
int DeviceTexturedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx);

using DeviceSpanFunc = int (*)(const DeviceSpanSetup&, std::uint32_t*, int, const std::uint32_t*,
                               const std::uint32_t*);

// The form for the spans of a triangle with steps dqdx from premultiplied texels magnified more than
// seven times, the one form that beats wider gathers: it draws a span of eight pixels or more inside
// the texels' border and returns n, and returns 0 for any other span. Null without AVX2, without
// premultiplied texels or for other steps.
DeviceSpanFunc DeviceMagnifiedSpansAvx2(const DeviceSpanSetup& setup, const std::uint32_t* dqdx);

} // namespace Tesk
