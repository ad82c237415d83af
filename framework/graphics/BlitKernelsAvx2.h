#pragma once

#include <cstdint>

// AVX2 forms of blit row kernels, eight pixels a step, with the results of the SSE2 forms bit for
// bit. Each returns how many leading pixels it did; the caller does the rest and calls them only
// where the processor runs AVX2.
namespace Tesk::BlitKernelsAvx2
{

// BlitKernels::BlendOver: normal mode, untinted, any destination alpha.
// Does whole groups of eight.
int BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count);
// BlitKernels::BlendOverGrey: normal mode tinted by a grey level, any destination alpha. Does the
// whole row.
int BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);

} // namespace Tesk::BlitKernelsAvx2
