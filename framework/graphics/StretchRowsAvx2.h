#pragma once

#include <cstdint>

// AVX2 forms of the output rows of the filtered stretch, eight pixels a step. Each returns how
// many leading pixels it wrote (a multiple of eight; 0 when the processor lacks AVX2); the
// caller finishes the rest with its own code. Results equal the plain forms bit for bit.
namespace Tesk::StretchRowsAvx2
{

// Destination row from two rows of 16-bit lane cells: (a * wa + b * (256 - wa)) >> 16.
int Interpolated(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count, std::uint32_t* dst);
// Destination row from 32-bit sums (four per pixel) scaled by 65536.
int Sums(const std::uint32_t* sums, int count, std::uint32_t* dst);

} // namespace Tesk::StretchRowsAvx2
