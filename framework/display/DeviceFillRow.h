#pragma once
// A row of a 32-bit target under one colour blended by its alpha, in every form: the plain one
// pixel at a time, which the others match bit for bit, and four (SSE2) or eight (AVX2) pixels a
// step. The level alone picks the form.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk
{

// n pixels from p under the colour, by its alpha (1 to 254 for the inverse source alpha blend, 1 to
// 255 for the additive one, addAlpha); each pixel's top byte is set.
using DeviceFillRowForm = void (*)(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);

void DeviceFillRow(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);

// The forms by level DeviceFillRow takes from, the one it takes now, and the forms themselves; a
// form runs only at its level or above.
Platform::SimdForms<DeviceFillRowForm> DeviceFillRowForms();
DeviceFillRowForm ActiveDeviceFillRow();
void DeviceFillRowPlain(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);
void DeviceFillRowSse2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);
void DeviceFillRowAvx2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha);

} // namespace Tesk
