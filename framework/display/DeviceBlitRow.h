#pragma once
// A row of an unscaled blit quad blended by alpha onto a 32-bit target, in every form: the plain
// one pixel at a time, which the others match bit for bit, and four (SSE2), eight (AVX2) or sixteen
// (AVX-512) pixels a step. The level alone picks the form.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk
{

// n texels in one run onto the pixels from p, each under the colour (its alpha too when
// modulateAlpha), then blended by its alpha: source alpha with inverse source alpha, or with one
// (addAlpha). Where the blend's alpha is 0 the pixel stays as it is; others take a full top byte.
using DeviceBlitRowForm = void (*)(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                                   bool modulateAlpha, bool addAlpha);

void DeviceBlitRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                   bool modulateAlpha, bool addAlpha);

// The forms by level DeviceBlitRow takes from, the one it takes now, and the forms themselves; a
// form runs only at its level or above.
Platform::SimdForms<DeviceBlitRowForm> DeviceBlitRowForms();
DeviceBlitRowForm ActiveDeviceBlitRow();
void DeviceBlitRowPlain(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha, bool addAlpha);
void DeviceBlitRowSse2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha);
void DeviceBlitRowAvx2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha);
void DeviceBlitRowAvx512(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                         bool modulateAlpha, bool addAlpha);

} // namespace Tesk
