#pragma once
// The lane arithmetic the AVX-512 forms of the device's spans and rows share: sixteen pixels of a
// 32-bit target a step with masked tails, each channel widened to a 16-bit lane where they multiply.

#include "Avx512Intrinsics.h"

#include <cstdint>

#define TESK_SPAN_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace Tesk::LanesAvx512
{

// x * y / 255, rounded, in each 16-bit lane (both below 256). With t = x y + 128 below 65536,
// (t + (t >> 8)) >> 8 is t * 257 >> 16.
TESK_SPAN_AVX512 inline __m512i Mul255(__m512i x, __m512i y)
{
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// Picks 16-bit words of each 128-bit lane: the pixels' weights (low words of 32-bit lanes) or
// their alphas (top words after widening) for the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
TESK_SPAN_AVX512 inline __m512i Words(char a, char b)
{
    return _mm512_broadcast_i32x4(_mm_setr_epi8(a, static_cast<char>(a + 1), a, static_cast<char>(a + 1), a,
                                                static_cast<char>(a + 1), a, static_cast<char>(a + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1)));
}

TESK_SPAN_AVX512 inline __m512i Clamp(__m512i i, __m512i last)
{
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), last);
}

TESK_SPAN_AVX512 inline __mmask16 LeadingLanes(int n)
{
    return n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// Premultiplied amounts over the target's pixels d: the amount plus, by its alpha, the target's
// share, added with saturation, under a full top byte.
template <bool AddAlpha> TESK_SPAN_AVX512 inline __m512i MixedAmounts(__m512i amount, __m512i d)
{
    __m512i sum;
    if constexpr (AddAlpha)
        sum = _mm512_adds_epu8(amount, d);
    else
    {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i all255 = _mm512_set1_epi16(255);
        const __m512i alphas = Words(6, 14);
        const __m512i low = _mm512_unpacklo_epi8(amount, zero);
        const __m512i high = _mm512_unpackhi_epi8(amount, zero);
        const __m512i share = _mm512_packus_epi16(
            Mul255(_mm512_unpacklo_epi8(d, zero), _mm512_sub_epi16(all255, _mm512_shuffle_epi8(low, alphas))),
            Mul255(_mm512_unpackhi_epi8(d, zero),
                   _mm512_sub_epi16(all255, _mm512_shuffle_epi8(high, alphas))));
        sum = _mm512_adds_epu8(amount, share);
    }
    return _mm512_or_si512(sum, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Sixteen (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p:
// the walk's arithmetic lane by lane. Only the pixels of `lanes` are read and written.
template <bool AddAlpha>
TESK_SPAN_AVX512 inline void Blend(__m512i low, __m512i high, std::uint32_t* p, __mmask16 lanes)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m512i packed = _mm512_packus_epi16(low, high);
    const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, packed, top);
    if (live == 0)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(packed, top), top) == 0)
    {
        _mm512_mask_storeu_epi32(p, live, packed);
        return;
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i d = _mm512_maskz_loadu_epi32(live, p);
    const __m512i alphas = Words(6, 14);
    const __m512i aLow = _mm512_shuffle_epi8(low, alphas);
    const __m512i aHigh = _mm512_shuffle_epi8(high, alphas);
    const __m512i dLow = _mm512_unpacklo_epi8(d, zero);
    const __m512i dHigh = _mm512_unpackhi_epi8(d, zero);
    __m512i outLow;
    __m512i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm512_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m512i all255 = _mm512_set1_epi16(255);
        outLow = _mm512_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm512_sub_epi16(all255, aLow)));
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm512_sub_epi16(all255, aHigh)));
    }
    _mm512_mask_storeu_epi32(p, live, _mm512_or_si512(_mm512_packus_epi16(outLow, outHigh), top));
}

} // namespace Tesk::LanesAvx512
