#pragma once
// The lane arithmetic the AVX2 forms of the device's spans and rows share: eight pixels of a 32-bit target
// a step, each channel widened to a 16-bit lane where they multiply.

// The AVX-512 forms beside these include the same header, quietened.
#include "Avx512Intrinsics.h"

#include <cstdint>

#define TESK_SPAN_AVX2 __attribute__((target("avx2")))

namespace Tesk::LanesAvx2
{

// x * y / 255, rounded, in each 16-bit lane (both below 256): with t = x y + 128, (t + (t >> 8)) >> 8
// is t 257 >> 16, one multiply's high half.
TESK_SPAN_AVX2 inline __m256i Mul255(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

TESK_SPAN_AVX2 inline __m256i Clamp(__m256i i, __m256i last)
{
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
}

// The texel at each lane's index. On some processors eight plain loads beat the gather
// instruction.
TESK_SPAN_AVX2 inline __m256i Load(const std::uint32_t* texels, __m256i index)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm256_setr_epi32(static_cast<int>(texels[at[0]]), static_cast<int>(texels[at[1]]),
                             static_cast<int>(texels[at[2]]), static_cast<int>(texels[at[3]]),
                             static_cast<int>(texels[at[4]]), static_cast<int>(texels[at[5]]),
                             static_cast<int>(texels[at[6]]), static_cast<int>(texels[at[7]]));
}

// The texels of eight lanes whose indices lie in one block four texels wide and two high from
// `corner` (inside the texels), picked from the block's two rows; false where a lane lies outside.
TESK_SPAN_AVX2 inline bool LoadFromBlock(const std::uint32_t* corner, int stride, __m256i dx, __m256i dy,
                                         __m256i& out)
{
    if (!_mm256_testz_si256(_mm256_or_si256(dx, _mm256_slli_epi32(dy, 1)), _mm256_set1_epi32(~3)))
        return false;
    const __m256i block = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(corner))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(corner + stride)), 1);
    out = _mm256_permutevar8x32_epi32(block, _mm256_add_epi32(dx, _mm256_slli_epi32(dy, 2)));
    return true;
}

// Interpolant i at each of the eight pixels from the walk's position.
TESK_SPAN_AVX2 inline __m256i Interpolant(const std::uint32_t* q, const std::uint32_t* dqdx, int i)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q[i])),
                            _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(dqdx[i]))));
}

// The first n lanes (1 to 8).
TESK_SPAN_AVX2 inline __m256i LeadingLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The pixels at p, of which only the first n (8 or more: all eight) are read; the rest read as 0.
TESK_SPAN_AVX2 inline __m256i LoadPixels(const std::uint32_t* p, int n)
{
    return n >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                  : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), LeadingLanes(n));
}

// Writes the first n pixels (8 or more: all eight) of the group to p.
TESK_SPAN_AVX2 inline void StorePixels(std::uint32_t* p, int n, __m256i pixels)
{
    if (n >= 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), pixels);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), LeadingLanes(n), pixels);
}

// Eight premultiplied amounts blended onto the pixels d: the amount plus, by its alpha, the target's
// share, both already rounded as the walk rounds them, added with saturation.
template <bool AddAlpha> TESK_SPAN_AVX2 inline __m256i MixedAmounts(__m256i amount, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    __m256i sum;
    if constexpr (AddAlpha)
        sum = _mm256_adds_epu8(amount, d);
    else
    {
        // The target's even bytes (blue, red) and odd bytes (green, alpha) each widened in their own
        // 16-bit lanes, so that no unpacking and packing is needed around the multiplies.
        const __m256i lowBytes = _mm256_set1_epi16(0xFF);
        const __m256i alphas = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3,
                                                -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        const __m256i inverse = _mm256_xor_si256(_mm256_shuffle_epi8(amount, alphas), lowBytes);
        const __m256i rounding = _mm256_set1_epi16(128);
        const __m256i even =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), inverse), rounding);
        const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse), rounding);
        // Mul255 of each, the odd ones as (t + (t >> 8)) >> 8 left in their high bytes.
        const __m256i share =
            _mm256_or_si256(_mm256_mulhi_epu16(even, _mm256_set1_epi16(257)),
                            _mm256_andnot_si256(lowBytes, _mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8))));
        sum = _mm256_adds_epu8(amount, share);
    }
    // A clear texel's amount is 0, colour included, so its sum is the target's pixel, top byte and
    // all, as the walk keeps it; the others take a full top byte.
    return _mm256_or_si256(sum, _mm256_andnot_si256(_mm256_cmpeq_epi32(amount, zero), top));
}

// Each pixel's alpha, widened to 16 bits, in all four of its lanes.
TESK_SPAN_AVX2 inline __m256i AlphaLanes(__m256i c)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF);
}

// Eight (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p: the
// walk's arithmetic lane by lane. Only the first n pixels are read and written.
template <bool AddAlpha> TESK_SPAN_AVX2 inline void Blend(__m256i low, __m256i high, std::uint32_t* p, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m256i packed = _mm256_packus_epi16(low, high);
    const __m256i alpha = _mm256_srli_epi32(packed, 24);
    const __m256i keep = _mm256_cmpeq_epi32(alpha, zero);
    if (_mm256_movemask_epi8(keep) == -1)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
    {
        StorePixels(p, n, packed);
        return;
    }
    const __m256i d = LoadPixels(p, n);
    const __m256i aLow = AlphaLanes(low);
    const __m256i aHigh = AlphaLanes(high);
    const __m256i dLow = _mm256_unpacklo_epi8(d, zero);
    const __m256i dHigh = _mm256_unpackhi_epi8(d, zero);
    __m256i outLow;
    __m256i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm256_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m256i all255 = _mm256_set1_epi16(255);
        outLow = _mm256_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm256_sub_epi16(all255, aLow)));
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm256_sub_epi16(all255, aHigh)));
    }
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    StorePixels(p, n,
                _mm256_blendv_epi8(_mm256_or_si256(_mm256_packus_epi16(outLow, outHigh), top), d, keep));
}

} // namespace Tesk::LanesAvx2
