#pragma once

#include <cstdint>

// AVX2 forms of SurfaceTintKernels' whole-row kernels, eight pixels a step, with the results of
// the AVX-512 forms bit for bit. Called only where the processor runs AVX2.
namespace Tesk::SurfaceTintRowsAvx2
{

void AddBytesRow32(std::uint32_t* dest, const std::uint32_t* native, int count);
void TintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
               std::uint32_t alpha);
void UntintedRow32(std::uint32_t* dest, const std::uint32_t* native, int count);
void GreyTintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                   std::uint32_t alpha);

} // namespace Tesk::SurfaceTintRowsAvx2
