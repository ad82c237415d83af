#pragma once
// Normal-mode blends of rows of 0xAARRGGBB pixels under a tint, in every form: the plain one pixel
// at a time, which the others match bit for bit, and four pixels a step (SSE2) or eight (AVX2).
// The level alone picks the form. Colour factors are expected in 0..255.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk::BlitKernels
{

using BlendOverGreyForm = void (*)(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
using BlendOverTintForm = void (*)(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg,
                                   int cb, int ca);

// Normal mode tinted by a grey level k (c_r = c_g = c_b = k) with alpha ca.
void BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
// Normal mode with any tint.
void BlendOverTint(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb, int ca);

// The forms by level BlendOverGrey takes from.
Platform::SimdForms<BlendOverGreyForm> BlendOverGreyForms();

// The forms; a form runs only at its level or above. BlendOverTint has the SSE2 form alone, which
// every level takes.
void BlendOverGreyPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
void BlendOverGreySse2(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
void BlendOverGreyAvx2(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
void BlendOverTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb,
                        int ca);
void BlendOverTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb,
                       int ca);

} // namespace Tesk::BlitKernels
