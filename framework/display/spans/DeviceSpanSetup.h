#pragma once
// What every form of the software 3D device's textured spans into 32-bit targets reads: the
// texture, the colour and the blend of one triangle's spans.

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

// The index of the texel a coordinate (16.16) falls on, clamped into [0, last].
inline int DeviceClampedTexel(std::uint32_t coordinate, int last)
{
    const int i = static_cast<std::int32_t>(coordinate) >> 16;
    return i < 0 ? 0 : (i > last ? last : i);
}

// Draws the span of n pixels from p, q and dqdx being the walk's interpolants at p and their steps,
// and returns how many pixels it drew from p.
using DeviceSpanFunc = int (*)(const DeviceSpanSetup&, std::uint32_t*, int, const std::uint32_t*,
                               const std::uint32_t*);

} // namespace Tesk
