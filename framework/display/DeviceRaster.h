#pragma once
// The pixel work of the software 3D device: triangles through the rasteriser's clipping and walk,
// the axis-aligned unscaled quad of an image blit, lines and clears, into a 888, 565 or 555
// target, texture times diffuse, then one of the device's blend pairs.

#include "Rect.h"
#include "TriVertex.h"

#include <cstddef>
#include <cstdint>

namespace Tesk
{

// ARGB texels: a texture's own pixels or a converted copy of them.
struct DeviceTexels
{
    const std::uint32_t* bits = nullptr;
    int stride = 0; // texels per row
    int width = 0;
    int height = 0;
    // Optional, stride `width`: DeviceAdditiveAmounts of the texels.
    const std::uint32_t* amounts = nullptr;
    // Optional, from DevicePremultiplyBordered: the texels premultiplied for the colour `tint` and
    // the draw's alpha modulation, taken by point sampled triangles and unscaled quads of that one
    // colour.
    const std::uint32_t* premultiplied = nullptr;
    std::uint32_t tint = 0;
    // Optional with premultiplied, two for each row: the row's first texel that is not clear and
    // the one after its last (equal for a clear row).
    const std::int32_t* premultipliedExtents = nullptr;
    // Every texel an unscaled quad reads has alpha 255: untinted, its rows are copies.
    bool opaque = false;
};

// What the additive blend (source alpha, one) adds for each texel untinted: its colour times its
// alpha, with a full top byte where the alpha is not 0. Bytes added with saturation give the blend.
void DeviceAdditiveAmounts(const std::uint32_t* texels, int count, std::uint32_t* out);

// What each texel tinted by `color` brings to the blends by alpha: its alpha, and its colour times
// its alpha. The wide spans blend a magnified texture from these without tinting every pixel.
void DevicePremultiply(const std::uint32_t* texels, int count, std::uint32_t color, bool modulateAlpha,
                       std::uint32_t* out);

// The texels of a bordered premultiplied copy of a texture width x height, and its texels a row.
std::size_t DevicePremultipliedSize(int width, int height);
int DevicePremultipliedStride(int width);

// Fills `out` (DevicePremultipliedSize entries) with DevicePremultiply of the texels, bordered as the
// wide spans read them (DeviceSpanSetup::premultiplied), and returns its texel (0, 0).
const std::uint32_t* DevicePremultiplyBordered(const DeviceTexels& texels, std::uint32_t color,
                                               bool modulateAlpha, std::uint32_t* out);

// A texel under a draw's colour, as textured draws blend it: each channel times the colour's, alpha
// too when modulated.
std::uint32_t DeviceTintTexel(std::uint32_t texel, std::uint32_t color, bool modulateAlpha);

enum class DeviceBlend
{
    Opaque,   // blending off
    Alpha,    // source alpha, inverse source alpha
    AlphaAdd, // source alpha, one
    Add,      // one, one
    Multiply, // destination colour, zero
};

struct DeviceDraw
{
    const DeviceTexels* texels = nullptr; // null: the diffuse colour alone
    bool bilinear = false;
    bool modulateAlpha = false; // alpha = texture x diffuse; otherwise the texture's alone
    DeviceBlend blend = DeviceBlend::Opaque;
    void* bits = nullptr; // the locked target
    int pitch = 0;        // bytes
    int format = 0x888;   // 0x888, 0x565 or 0x555
    Rect clip;            // inside the target
};

// One triangle; u and v run from 0 to 1 across the texture.
void DeviceDrawTriangle(const TriVertex* const triangle[3], const DeviceDraw& draw);

// The quad from (left, top) to (right, bottom) in whole pixels, textured one texel per pixel from
// texel (u, v) at its top left, in one colour.
void DeviceDrawAlignedQuad(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                           const DeviceDraw& draw);

// The same draws one pixel at a time, with no span or row form: the reference that every form, at
// every SIMD level, gives bit for bit.
void DeviceDrawTrianglePlain(const TriVertex* const triangle[3], const DeviceDraw& draw);
void DeviceDrawAlignedQuadPlain(int left, int top, int right, int bottom, int u, int v, std::uint32_t color,
                                const DeviceDraw& draw);
void DeviceFillAlignedQuadPlain(int left, int top, int right, int bottom, std::uint32_t color,
                                const DeviceDraw& draw);

// Whether the rows of an unscaled quad inside its texture are copies of its texels: every pixel
// written, none read.
bool DeviceQuadCopies(const DeviceDraw& draw, std::uint32_t color);

// Whether a quad filled in the colour writes the same 32-bit word, 0xFF000000 | its RGB, into every
// pixel of a 888 target without reading it.
bool DeviceFillIsSolid(const DeviceDraw& draw, std::uint32_t color);

// The additive blend (source alpha, one) of an ARGB colour, its alpha not 0, over pixels of a 888
// target not yet written: width x height words from `source`, rows sourcePitch bytes apart, or
// the word `value` in each where source is null. Written to p, rows pitch bytes apart.
void DeviceAddOver(std::uint32_t color, const std::uint8_t* source, int sourcePitch, std::uint32_t value,
                   std::uint8_t* p, int pitch, int width, int height);

// The quad from (left, top) to (right, bottom) in whole pixels in one colour, untextured.
void DeviceFillAlignedQuad(int left, int top, int right, int bottom, std::uint32_t color,
                           const DeviceDraw& draw);

// The pixels from a to b, b's own excluded, colours interpolated; untextured.
void DeviceDrawLine(const TriVertex& a, const TriVertex& b, const DeviceDraw& draw);

// Fills the rectangle (inside the target) with an ARGB colour.
void DeviceFillRect(const Rect& rect, std::uint32_t color, const DeviceDraw& draw);

} // namespace Tesk
