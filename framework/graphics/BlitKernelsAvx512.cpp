#include "BlitKernelsAvx512.h"

#include "Avx512Intrinsics.h"

namespace Tesk::BlitKernelsAvx512
{

namespace
{

#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

// P(S, D, w) for one pixel per 32-bit lane (alpha byte 0), in 16-bit lanes as the AVX2 form.
TESK_AVX512 inline __m512i PackedBlend(__m512i s, __m512i d, __m512i w)
{
    const __m512i low = _mm512_set1_epi32(0xFF00FF);
    const __m512i w2 = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
    const __m512i iw2 = _mm512_sub_epi16(_mm512_set1_epi16(256), w2);
    const __m512i t1 = _mm512_mullo_epi16(_mm512_and_si512(d, low), iw2);
    const __m512i t2 = _mm512_mullo_epi16(_mm512_and_si512(s, low), w2);
    const __m512i joint = _mm512_srli_epi16(_mm512_add_epi16(t1, t2), 8);
    const __m512i apart = _mm512_add_epi16(_mm512_srli_epi16(t1, 8), _mm512_srli_epi16(t2, 8));
    // Blue, the low half of each pixel, is the sum of the two floors.
    const __m512i rb = _mm512_mask_blend_epi16(0x55555555, joint, apart);
    const __m512i g1 = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), iw2);
    const __m512i g2 = _mm512_mullo_epi16(_mm512_srli_epi16(s, 8), w2);
    // rb | (g1 + g2) & 0xFF00
    return _mm512_ternarylogic_epi32(rb, _mm512_add_epi16(g1, g2), _mm512_set1_epi32(0xFF00), 0xF8);
}

// The translucent-over-translucent rule as the SSE2 form: the float quotient truncates to the
// exact floor. Lanes with sa = 0 give w = 0.
TESK_AVX512 inline void OverRule16(__m512i sa, __m512i da, __m512i& oa, __m512i& w)
{
    const __m512i c255 = _mm512_set1_epi32(255);
    const __m512i product = _mm512_mullo_epi16(_mm512_sub_epi32(c255, da), sa);
    const __m512i div255 =
        _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
    oa = _mm512_add_epi32(da, div255);
    const __m512 numerator = _mm512_cvtepi32_ps(_mm512_mullo_epi16(sa, c255));
    const __m512 denominator = _mm512_max_ps(_mm512_cvtepi32_ps(oa), _mm512_set1_ps(1.0f));
    w = _mm512_cvttps_epi32(_mm512_div_ps(numerator, denominator));
}

// An opaque source pixel: red and green s less one where d < s, blue s less one where s > 0
// (BlitKernels' SSE2 form explains why).
TESK_AVX512 inline __m512i OpaqueOver16(__m512i s, __m512i d)
{
    const __m512i noBlue = _mm512_andnot_si512(_mm512_set1_epi32(0xFF), d);
    const __mmask64 lower = _mm512_cmpgt_epu8_mask(s, noBlue);
    return _mm512_or_si512(_mm512_mask_sub_epi8(s, lower, s, _mm512_set1_epi8(1)),
                           _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

TESK_AVX512 inline __m512i BlendOver16(__m512i s, __m512i d)
{
    const __m512i c255 = _mm512_set1_epi32(255);
    const __m512i sa = _mm512_srli_epi32(s, 24);
    const __m512i da = _mm512_srli_epi32(d, 24);
    // An opaque source or destination gives oa = 255 and w = sa: no division.
    const __mmask16 easy = _mm512_cmpeq_epi32_mask(sa, c255) | _mm512_cmpeq_epi32_mask(da, c255) |
                           _mm512_cmpeq_epi32_mask(sa, _mm512_setzero_si512());
    __m512i oa = c255;
    __m512i w = sa;
    if (easy != 0xFFFF)
        OverRule16(sa, da, oa, w);
    return _mm512_or_si512(PackedBlend(s, d, w), _mm512_slli_epi32(oa, 24));
}

TESK_AVX512 int BlendOverAvx512(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512i s = _mm512_loadu_si512(src + i);
        // Pixels with alpha 0 leave the destination untouched; a group of them leaves it unread.
        const __mmask16 drawn = _mm512_test_epi32_mask(s, alpha);
        if (drawn == 0)
            continue;
        const __m512i d = _mm512_loadu_si512(dst + i);
        const bool opaque = _mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alpha), alpha) == 0xFFFF;
        _mm512_mask_storeu_epi32(dst + i, drawn, opaque ? OpaqueOver16(s, d) : BlendOver16(s, d));
    }
    return i;
}

} // namespace

int BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    return BlendOverAvx512(src, dst, count);
}

} // namespace Tesk::BlitKernelsAvx512
