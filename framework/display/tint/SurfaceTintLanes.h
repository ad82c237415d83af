#pragma once
// The lane arithmetic the SSE2 and AVX2 forms of the surface's tint kernels share (one operation a
// file beside it): four pixels of an 8-8-8 target a step, or eight, a row's last few held aside or
// masked so that nothing past the row is touched.

// First: the wrapper keeps the AVX-512 intrinsics' own warnings out of the files that use them.
#include "Avx512Intrinsics.h"
#include "BlitLanes.h"
#include "BlitLanesAvx2.h"
#include "DeviceLanesSse2.h"

#include <cstdint>

#define TESK_TINT_AVX2 __attribute__((target("avx2")))

namespace Tesk::SurfaceTintKernels
{

// ---- SSE2 -------------------------------------------------------------------------------------

// Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
inline __m128i Mix(__m128i d, __m128i n, __m128i inv, __m128i f)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_mullo_epi16(n, f)), 8);
}

// The factors of red, green and blue in the 16-bit lanes of two pixels (blue lowest).
inline __m128i FactorLanes(const std::uint32_t f[3])
{
    return _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                         static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
}

inline __m128i Rgb4()
{
    return _mm_set1_epi32(0x00FFFFFF);
}

// Lanes whose source alpha is 0.
inline __m128i NoAlpha4(__m128i n)
{
    return _mm_cmpeq_epi32(_mm_srli_epi32(n, 24), _mm_setzero_si128());
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel under a solid tint.
inline __m128i Inverse4(__m128i a, std::uint32_t alpha)
{
    const __m128i product = _mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(alpha)));
    const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(256), BlitKernels::Lanes::Div255(product));
    if (alpha != 255)
        return inv;
    return _mm_andnot_si128(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)), inv);
}

// The low 32 bits of each lane's product.
inline __m128i MulLo32(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The SSE2 row forms, four pixels a group, with the AVX2 rows' arithmetic lane for lane. A group
// whose pixels are all left as they are is skipped, as are the zero words that fill out the row's
// last group, which every op leaves as they are.
template <typename Op>
void EachGroupSse2(std::uint32_t* dest, const std::uint32_t* native, int count, const Op& op)
{
    LanesSse2::EachGroup(native, dest, count, [&](const std::uint32_t* native4, std::uint32_t* dest4) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native4));
        const __m128i clear = op.Clear(n);
        if (_mm_movemask_epi8(clear) == 0xFFFF)
            return;
        auto* out = reinterpret_cast<__m128i*>(dest4);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, op.Draw(n, d))));
    });
}

// ---- AVX2 -------------------------------------------------------------------------------------

// The AVX2 row forms take eight pixels a step, with the results of the AVX-512 forms bit for bit.

TESK_TINT_AVX2 inline __m256i Rgb()
{
    return _mm256_set1_epi32(0x00FFFFFF);
}

// Lanes whose source alpha is 0.
TESK_TINT_AVX2 inline __m256i NoAlpha(__m256i n)
{
    return _mm256_cmpeq_epi32(_mm256_srli_epi32(n, 24), _mm256_setzero_si256());
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel (a 255) under a solid tint;
// the 16-bit product's quotient is exact.
TESK_TINT_AVX2 inline __m256i Inverse(__m256i a, std::uint32_t alpha)
{
    const __m256i product = _mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int>(alpha)));
    const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), BlitKernels::Lanes::Div255(product));
    if (alpha != 255)
        return inv;
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)), inv);
}

// A 32-bit factor below 2^16 in both 16-bit halves, then spread over the four 16-bit lanes of the
// pixels that unpacking a group's bytes gives.
TESK_TINT_AVX2 inline void PixelLanes(__m256i factor, __m256i& lo, __m256i& hi)
{
    const __m256i both = _mm256_or_si256(factor, _mm256_slli_epi32(factor, 16));
    lo = _mm256_unpacklo_epi32(both, both);
    hi = _mm256_unpackhi_epi32(both, both);
}

// Runs op on each group of eight pixels with one to draw; op.Clear(n) marks the lanes left as
// they are, top byte included. Whole groups read and write the target plainly (a blend keeps the
// clear lanes), the last few through masks, so nothing past the row is touched.
template <typename Op>
TESK_TINT_AVX2 inline void EachGroupAvx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                         const Op& op)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i));
        const __m256i clear = op.Clear(n);
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        const __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(op.Draw(n, d), d, clear));
    }
    if (i == count)
        return;
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i n = _mm256_maskload_epi32(reinterpret_cast<const int*>(native + i), lanes);
    const __m256i live = _mm256_andnot_si256(op.Clear(n), lanes);
    if (_mm256_testz_si256(live, live))
        return;
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dest + i), live);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dest + i), live, op.Draw(n, d));
}

} // namespace Tesk::SurfaceTintKernels
