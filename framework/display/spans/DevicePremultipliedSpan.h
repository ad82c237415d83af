#pragma once
// Point sampled flat spans of the software 3D device from texels premultiplied for the span's
// colour (DeviceSpanSetup::premultiplied) into 32-bit targets blended by alpha: only the target's
// share is left to blend, bit for bit as the one-pixel walk blends the texels themselves.

#include "DeviceSpanSetup.h"
#include "SimdForms.h"

namespace Tesk
{

// The spans of one level without and with addAlpha.
using DevicePremultipliedSpans = const DeviceSpanFunc*;

// The spans by level, and the form the active level takes for premultiplied spans with this blend.
Platform::SimdForms<DevicePremultipliedSpans> DevicePremultipliedSpanForms();
DeviceSpanFunc DevicePremultipliedSpanForm(bool addAlpha);

// The forms themselves; each draws every pixel of the span and returns n: one pixel a step (the
// reference); four on SSE2; eight on AVX2 and sixteen on AVX-512, which return 0 below their level.
int DevicePremultipliedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n,
                                 const std::uint32_t* q, const std::uint32_t* dqdx);
int DevicePremultipliedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx);
int DevicePremultipliedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                                const std::uint32_t* dqdx);
int DevicePremultipliedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n,
                                  const std::uint32_t* q, const std::uint32_t* dqdx);

} // namespace Tesk
