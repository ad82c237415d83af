#pragma once
// The tinted and additive blends of native source words onto 8-8-8 surfaces. Every form of each
// kernel (SSE2, AVX2, AVX-512) sits in the kernel's own file beside its dispatch; the level alone
// picks the form, and each gives the same pixels.

#include "SimdForms.h"

#include <cstdint>

namespace Tesk::SurfaceTintKernels
{

// The grey-tinted blend onto an 8-8-8 surface in its packed form, red and blue in one product:
// (((d & 0xFF00FF) * inv + (n & 0xFF00FF) * k) >> 8) & 0xFF00FF plus the same for green with
// 0xFF00, inv = 256 - floor(sa * alpha / 255) or 0 with `opaque` (an opaque run of an opaque
// tint, which replaces the destination), in 32-bit arithmetic. Returns how many leading pixels
// it did (a multiple of eight; 0 below the AVX2 level); the caller does the rest.
int GreyTint32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
               std::uint32_t alpha, bool opaque);
using GreyTint32Form = int (*)(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                               std::uint32_t alpha, bool opaque);
// The forms by level GreyTint32 takes from.
Platform::SimdForms<GreyTint32Form> GreyTint32Forms();

// The tinted additive blit onto an 8-8-8 surface: each channel becomes
// min(d + ((n * f) >> 8), 255); the top byte of the result is 0.
void AddTint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3]);

// Whole rows, pixel by pixel as the run walks draw them: a source pixel without colour (additive)
// or with alpha 0 (tinted) leaves the target's pixel as it is, top byte included.

// The untinted additive blit onto an 8-8-8 surface, on the pixels whose source has colour: a
// saturating add of the three channels, the top byte of the result 0.
void AddBytesRow32(std::uint32_t* dest, const std::uint32_t* native, int count);

// The tinted blend onto an 8-8-8 surface of native source words (alpha in the top byte), on the
// pixels whose source alpha is not 0, channel by channel with factors f (red, green, blue):
// ((d * inv + n * f) >> 8) & 0xFF, where inv = 256 - floor(sa * alpha / 255), or 0 for a pixel of
// alpha 255 under a tint of alpha 255, which replaces the destination. The top byte of the result
// is 0.
void TintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
               std::uint32_t alpha);

// The untinted blend of a whole row onto a 32-bit surface: alpha 0 keeps the target's pixel, any
// other alpha a gives each colour byte (d * (256 - a)) >> 8 plus the native word (added as a
// whole word), so a solid pixel is its native word.
void UntintedRow32(std::uint32_t* dest, const std::uint32_t* native, int count);

// GreyTint32 on the pixels whose source alpha is not 0, `opaque` for those with alpha 255 where
// the tint's own alpha is 255.
void GreyTintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                   std::uint32_t alpha);

// The forms by level the row kernels take from.
using AddBytesRow32Form = void (*)(std::uint32_t* dest, const std::uint32_t* native, int count);
using TintRow32Form = void (*)(std::uint32_t* dest, const std::uint32_t* native, int count,
                               const std::uint32_t f[3], std::uint32_t alpha);
using UntintedRow32Form = void (*)(std::uint32_t* dest, const std::uint32_t* native, int count);
using GreyTintRow32Form = void (*)(std::uint32_t* dest, const std::uint32_t* native, int count,
                                   std::uint32_t k, std::uint32_t alpha);
Platform::SimdForms<AddBytesRow32Form> AddBytesRow32Forms();
Platform::SimdForms<TintRow32Form> TintRow32Forms();
Platform::SimdForms<UntintedRow32Form> UntintedRow32Forms();
Platform::SimdForms<GreyTintRow32Form> GreyTintRow32Forms();

} // namespace Tesk::SurfaceTintKernels
