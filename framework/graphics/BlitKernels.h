#pragma once

#include "AdditiveBlit.h"
#include "BlendOver.h"
#include "BlendOverTinted.h"
#include "MultiplyBlit.h"

#include <cstddef>
#include <cstdint>

// Row kernels of the memory image blits, one file per operation. Pixels are 0xAARRGGBB words;
// every kernel gives the exact integer results of the blit formulas in every form. BlendOver,
// BlendOverRows, BlendOverRuns and BlendOverGrey take their form from their tables of forms by
// level; the others have the SSE2 form alone, which every level takes. Colour factors are
// expected in 0..255.
namespace Tesk::BlitKernels
{

// Asks for a destination row ahead of the kernels: the rows of a blit lie a whole image width
// apart, too far for the processor to guess, and the blends wait on what they read.
inline void PrefetchRow(const std::uint32_t* row, int width)
{
    const char* bytes = reinterpret_cast<const char*>(row);
    const std::size_t size = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (std::size_t at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at, 1);
    __builtin_prefetch(bytes + size - 1, 1);
}

} // namespace Tesk::BlitKernels
