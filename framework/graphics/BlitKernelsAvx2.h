#pragma once

#include <cstddef>
#include <cstdint>

// AVX2 forms of blit row kernels, eight pixels a step, with the results of the SSE2 forms bit for
// bit. The caller calls them only where the processor runs AVX2.
namespace Tesk::BlitKernelsAvx2
{

// BlitKernels::BlendOver and BlendOverRows: normal mode, untinted, any destination alpha.
void BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count);
void BlendOverRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                   std::ptrdiff_t dstStride, int width, int height);
// BlitKernels::BlendOverGrey: normal mode tinted by a grey level, any destination alpha. Returns
// how many leading pixels it did: the whole row.
int BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);

} // namespace Tesk::BlitKernelsAvx2
