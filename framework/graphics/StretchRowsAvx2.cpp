#include "StretchRowsAvx2.h"

#include <immintrin.h>

namespace Tesk::StretchRowsAvx2
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

// Initialised explicitly: this may run before the feature table's own constructor.
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

TESK_AVX2 inline __m256i Interpolate(__m256i a, __m256i b, __m256i wa, __m256i wb)
{
    const __m256i loA = _mm256_mullo_epi16(a, wa), loB = _mm256_mullo_epi16(b, wb);
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(a, wa), _mm256_mulhi_epu16(b, wb));
    const __m256i lo = _mm256_add_epi16(loA, loB);
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(loA, bias), _mm256_xor_si256(lo, bias));
    return _mm256_sub_epi16(hi, carry);
}

// Four pixels in 16-bit lanes (blue, green, red, coverage); see the plain form for the rules.
TESK_AVX2 inline __m256i Blend(__m256i d, __m256i ch, bool opaque)
{
    __m256i o = _mm256_shufflelo_epi16(ch, 0xFF);
    o = _mm256_shufflehi_epi16(o, 0xFF);
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), o);
    const __m256i colour = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(d, keep), 8),
                                            _mm256_srli_epi16(_mm256_mullo_epi16(ch, o), 8));
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    if (opaque)
        return _mm256_or_si256(_mm256_and_si256(alphaLanes, _mm256_set1_epi16(255)),
                               _mm256_andnot_si256(alphaLanes, colour));
    const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), d), o);
    const __m256i div = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
    return _mm256_or_si256(_mm256_and_si256(alphaLanes, _mm256_add_epi16(d, div)),
                           _mm256_andnot_si256(alphaLanes, colour));
}

// Blends eight pixels: lo holds the lanes of pixels 0-3, hi those of pixels 4-7.
TESK_AVX2 inline void Output8(std::uint32_t* dst, __m256i lo, __m256i hi)
{
    const __m256i dpx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dpx, alpha), alpha)) == -1;
    const __m256i d0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(dpx));
    const __m256i d1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(dpx, 1));
    // packus works within 128-bit halves; the permute puts pixels 0-7 back in order.
    const __m256i packed = _mm256_packus_epi16(Blend(d0, lo, opaque), Blend(d1, hi, opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute4x64_epi64(packed, 0xD8));
}

TESK_AVX2 int InterpolatedAvx2(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count,
                               std::uint32_t* dst)
{
    const __m256i wa16 = _mm256_set1_epi16(static_cast<short>(wa));
    const __m256i wb16 = _mm256_set1_epi16(static_cast<short>(256 - wa));
    int j = 0;
    for (; j + 8 <= count; j += 8)
    {
        const auto* a = reinterpret_cast<const __m256i*>(rowA + j);
        const auto* b = reinterpret_cast<const __m256i*>(rowB + j);
        Output8(dst + j, Interpolate(_mm256_loadu_si256(a), _mm256_loadu_si256(b), wa16, wb16),
                Interpolate(_mm256_loadu_si256(a + 1), _mm256_loadu_si256(b + 1), wa16, wb16));
    }
    return j;
}

// 32-bit sums of four pixels as their 16-bit channel lanes.
TESK_AVX2 inline __m256i SumsToLanes(const std::uint32_t* sums)
{
    const auto* p = reinterpret_cast<const __m256i*>(sums);
    const __m256i s0 = _mm256_srli_epi32(_mm256_loadu_si256(p), 16);     // pixels 0, 1
    const __m256i s1 = _mm256_srli_epi32(_mm256_loadu_si256(p + 1), 16); // pixels 2, 3
    // packs works within halves: (0, 2 | 1, 3); the permute restores 0, 1 | 2, 3.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(s0, s1), 0xD8);
}

TESK_AVX2 int SumsAvx2(const std::uint32_t* sums, int count, std::uint32_t* dst)
{
    int j = 0;
    for (; j + 8 <= count; j += 8)
        Output8(dst + j, SumsToLanes(sums + j * 4), SumsToLanes(sums + j * 4 + 16));
    return j;
}

} // namespace

int Interpolated(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count, std::uint32_t* dst)
{
    return kHaveAvx2 ? InterpolatedAvx2(rowA, rowB, wa, count, dst) : 0;
}

int Sums(const std::uint32_t* sums, int count, std::uint32_t* dst)
{
    return kHaveAvx2 ? SumsAvx2(sums, count, dst) : 0;
}

} // namespace Tesk::StretchRowsAvx2
