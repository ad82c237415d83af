#pragma once

#include <cstddef>
#include <cstdint>

// Row kernels of the memory image blits. Pixels are 0xAARRGGBB words; every kernel gives the
// exact integer results of the blit formulas. Colour factors are expected in 0..255.
namespace Tesk::BlitKernels
{

// The kernels dispatch on Platform::ActiveSimdLevel(); every level gives the same results.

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
// Whether BlendOverRuns reads the runs on the path taken now. The wider paths test a whole group
// in one step and gain nothing from them: there it blends the row as BlendOver does, so a caller
// need not make the runs.
bool BlendOverReadsRuns();
// Normal mode tinted by a grey level k (c_r = c_g = c_b = k) with alpha ca.
void BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca);
// Normal mode with any tint.
void BlendOverTint(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb, int ca);

// out = the untinted additive amount of each source pixel: channel * alpha / 256, alpha byte 0.
void AdditiveAmounts(const std::uint32_t* src, std::uint32_t* out, int count);
// Saturating add of amounts whose alpha byte is 0 (as AdditiveAmounts makes them).
void AddAmounts(const std::uint32_t* amounts, std::uint32_t* dst, int count);

// Additive amounts: untinted (factors 255 apply no tint) or tinted with k = c * c_a / 255.
void AddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count);
void Add(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void AddTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

// Multiply: the (tinted) source amount times the destination, / 256.
void MultiplyAlpha(const std::uint32_t* src, std::uint32_t* dst, int count);
void Multiply(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplyTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void MultiplyTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

} // namespace Tesk::BlitKernels
