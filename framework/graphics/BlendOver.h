#pragma once
// Normal-mode blends of untinted rows of 0xAARRGGBB pixels, in every form: the plain one pixel at
// a time, which the others match bit for bit, and eight pixels a step (SSE2, AVX2) or sixteen
// (AVX-512). The level alone picks the form.

#include "SimdForms.h"

#include <cstddef>
#include <cstdint>

namespace Tesk::BlitKernels
{

using BlendOverForm = void (*)(const std::uint32_t* src, std::uint32_t* dst, int count);
using BlendOverRowsForm = void (*)(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                                   std::ptrdiff_t dstStride, int width, int height);
using BlendOverRunsForm = void (*)(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* runs,
                                   int count);

// Normal mode over an opaque destination: D = P(S, D, sa) | 0xFF000000.
void BlendOverOpaque(const std::uint32_t* src, std::uint32_t* dst, int count);
// Normal mode, untinted, any destination alpha.
void BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count);
// BlendOver over `height` rows of `width` pixels, the rows `srcStride` and `dstStride` pixels
// apart: one choice of path for the whole rectangle.
void BlendOverRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                   std::ptrdiff_t dstStride, int width, int height);
// Normal mode, untinted, any destination alpha, for a source all of whose pixels are opaque.
void BlendOverOpaqueSource(const std::uint32_t* src, std::uint32_t* dst, int count);
// Normal mode, untinted, any destination alpha, led by the source's alpha runs: runs[i] is the
// length (at least 1) of the run of pixels from i on that are all transparent, all opaque or all
// in between. Transparent runs are skipped and opaque ones take the cheap form without a test
// per pixel; a run in between is blended in whole vector steps, which may reach into the next.
void BlendOverRuns(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* runs, int count);
// Whether BlendOverRuns reads the runs in the form taken now. The wider forms test a whole group
// in one step and gain nothing from them: there it blends the row as BlendOver does, so a caller
// need not make the runs.
bool BlendOverReadsRuns();
// The forms by level BlendOver, BlendOverRows and BlendOverRuns take from.
Platform::SimdForms<BlendOverForm> BlendOverForms();
Platform::SimdForms<BlendOverRowsForm> BlendOverRowsForms();
Platform::SimdForms<BlendOverRunsForm> BlendOverRunsForms();

// The forms; a form runs only at its level or above. BlendOverOpaque and BlendOverOpaqueSource
// have the SSE2 form alone, which every level takes; BlendOverPlain is the plain form of
// BlendOver, BlendOverOpaqueSource and BlendOverRuns alike.
void BlendOverPlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverSse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverAvx2(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverAvx512(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverOpaquePlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverOpaqueSse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverOpaqueSourceSse2(const std::uint32_t* src, std::uint32_t* dst, int count);

} // namespace Tesk::BlitKernels
