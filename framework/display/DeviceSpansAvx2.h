#pragma once
// AVX2 forms of the software 3D device's rows into 32-bit targets, eight pixels a step, with the
// results of the one-pixel walk bit for bit.

#include <cstdint>

namespace Tesk
{

// A row of an unscaled blit quad: n texels in one run onto n pixels from p, in one colour. Returns
// n, or 0 without AVX2.
int DeviceBlitRowAvx2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                      bool modulateAlpha, bool addAlpha);

// Adds n additive amounts to the pixels from p, bytes with saturation, eight at a time. Returns
// how many it added (a multiple of eight, 0 without AVX2).
int DeviceAddRowAvx2(std::uint32_t* p, const std::uint32_t* amounts, int n);

// n words from source with the bytes of `share` added with saturation and a full top byte, to p:
// an additive fill over pixels not yet written. Returns how many it wrote (a multiple of eight, 0
// without AVX2).
int DeviceAddShareRowAvx2(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share);

// A row of n pixels from p under one colour, blended by its alpha (1 to 254 for the inverse source
// alpha blend, 1 to 255 for the additive one). Returns n, or 0 without AVX2.
int DeviceFillRowAvx2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);

} // namespace Tesk
