#pragma once
// The textured spans of the software 3D device into 32-bit targets blended by alpha: point or
// bilinear, flat or Gouraud, each pixel's texel tinted by its colour and blended as the one-pixel
// walk blends it, bit for bit in every form.

#include "DeviceSpanSetup.h"
#include "SimdForms.h"

namespace Tesk
{

// The spans of one level, one for each setup: bilinear, Gouraud, addAlpha.
using DeviceTexturedSpans = const DeviceSpanFunc*;

// The spans by level, and the form the active level takes for spans of this setup (texels, not
// premultiplied ones).
Platform::SimdForms<DeviceTexturedSpans> DeviceTexturedSpanForms();
DeviceSpanFunc DeviceTexturedSpanForm(const DeviceSpanSetup& setup);

// The forms themselves; each draws every pixel of the span and returns n: one pixel a step (the
// reference); four on SSE2; eight on AVX2 and sixteen on AVX-512, which return 0 below their level.
int DeviceTexturedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx);
int DeviceTexturedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx);
int DeviceTexturedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                           const std::uint32_t* dqdx);
int DeviceTexturedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx);

} // namespace Tesk
