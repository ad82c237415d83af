#pragma once
// The AVX2 lanes the blend-over kernels share: one pixel per 32-bit lane. Called only from
// functions built for AVX2.

#include <immintrin.h>

namespace Tesk::BlitKernels::Lanes
{

#define TESK_LANES_AVX2 __attribute__((target("avx2")))

// floor(x / 255) for x below 65536 in each 32-bit lane, given 0x8081 in every 16-bit lane.
TESK_LANES_AVX2 inline __m256i Div255(__m256i x, __m256i div255)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, div255), 7);
}

TESK_LANES_AVX2 inline __m256i Div255(__m256i x)
{
    return Div255(x, _mm256_set1_epi16(static_cast<short>(0x8081)));
}

// The alpha of a source alpha m (0..255) over a destination alpha da: da + (255 - da) m / 255.
TESK_LANES_AVX2 inline __m256i OverAlpha(__m256i m, __m256i da, __m256i c255, __m256i div255)
{
    return _mm256_add_epi32(da, Div255(_mm256_mullo_epi16(_mm256_sub_epi32(c255, da), m), div255));
}

TESK_LANES_AVX2 inline __m256i OverAlpha(__m256i m, __m256i da)
{
    return OverAlpha(m, da, _mm256_set1_epi32(255), _mm256_set1_epi16(static_cast<short>(0x8081)));
}

#undef TESK_LANES_AVX2

} // namespace Tesk::BlitKernels::Lanes
