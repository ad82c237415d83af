#pragma once
// A row of an unscaled blit quad from texels premultiplied for its colour (DevicePremultiply) onto
// a 32-bit target, in every form: the plain one pixel at a time, which the others match bit for
// bit, and four (SSE2), eight (AVX2) or sixteen (AVX-512) pixels a step. The level alone picks the
// form.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk
{

// n amounts onto the pixels from p: the amount plus, by its alpha, the target's share (none for the
// additive blend, addAlpha), bytes added with saturation under a full top byte; a clear texel (amount
// 0) leaves its pixel as it is.
using DevicePremultipliedRowForm = void (*)(const std::uint32_t* amounts, std::uint32_t* p, int n,
                                            bool addAlpha);

void DevicePremultipliedRow(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);

// The forms by level DevicePremultipliedRow takes from, the one it takes now, and the forms
// themselves; a form runs only at its level or above.
Platform::SimdForms<DevicePremultipliedRowForm> DevicePremultipliedRowForms();
DevicePremultipliedRowForm ActiveDevicePremultipliedRow();
void DevicePremultipliedRowPlain(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
void DevicePremultipliedRowSse2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
void DevicePremultipliedRowAvx2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
void DevicePremultipliedRowAvx512(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);

} // namespace Tesk
