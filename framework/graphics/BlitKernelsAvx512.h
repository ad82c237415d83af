#pragma once

#include <cstdint>

// AVX-512 forms of blit row kernels, sixteen pixels a step, with the results of the SSE2 forms bit
// for bit. Each returns how many leading pixels it did (a multiple of sixteen); the caller does the
// rest and calls them only where the processor runs AVX-512 F and BW.
namespace Tesk::BlitKernelsAvx512
{

// BlitKernels::BlendOver: normal mode, untinted, any destination alpha.
int BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count);

} // namespace Tesk::BlitKernelsAvx512
