#pragma once
// The lane arithmetic the AVX-512 forms of the surface's tint rows share: sixteen pixels of an 8-8-8
// target a step with masked tails.

#include "Avx512Intrinsics.h"

#include <cstdint>

#define TESK_TINT_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace Tesk::SurfaceTintKernels
{

// Mix on sixteen pixels.
TESK_TINT_AVX512 inline __m512i Mix512(__m512i d, __m512i n, __m512i inv, __m512i f)
{
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(d, inv), _mm512_mullo_epi16(n, f)), 8);
}

TESK_TINT_AVX512 inline __mmask16 Lanes(int left)
{
    return left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
}

// Loads the (up to) sixteen native pixels from `native` on, with `left` of them in the row, and
// their alphas; returns the lanes whose alpha is not 0, which are the ones drawn.
TESK_TINT_AVX512 inline __mmask16 LoadDrawn(const std::uint32_t* native, int left, __m512i& n, __m512i& a)
{
    n = _mm512_maskz_loadu_epi32(Lanes(left), native);
    a = _mm512_srli_epi32(n, 24);
    return _mm512_test_epi32_mask(a, a);
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel (a 255) under a solid tint.
TESK_TINT_AVX512 inline __m512i Inverse512(__m512i a, std::uint32_t alpha)
{
    // floor(x / 255) = (x * 0x8081) >> 23 for every x up to 65535.
    const __m512i product = _mm512_mullo_epi32(a, _mm512_set1_epi32(static_cast<int>(alpha)));
    const __m512i quotient = _mm512_srli_epi32(_mm512_mullo_epi32(product, _mm512_set1_epi32(0x8081)), 23);
    const __m512i inv = _mm512_sub_epi32(_mm512_set1_epi32(256), quotient);
    if (alpha != 255)
        return inv;
    return _mm512_mask_mov_epi32(inv, _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(255)),
                                 _mm512_setzero_si512());
}

// Whole groups, the body of a sprite, store plainly.
TESK_TINT_AVX512 inline void StoreLanes(std::uint32_t* dest, __mmask16 lanes, __m512i v)
{
    if (lanes == 0xFFFF)
        _mm512_storeu_si512(dest, v);
    else
        _mm512_mask_storeu_epi32(dest, lanes, v);
}

} // namespace Tesk::SurfaceTintKernels
