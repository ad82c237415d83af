/*
 * Blends a row of native words onto a 32-bit target with a separate factor for red, green and
 * blue. TintRow32 runs the form that ActiveForm takes from kTintRowForms. Whatever the width, a
 * form widens the bytes to 16-bit lanes, multiplies the target by an inverse alpha and the source
 * by the factors, and packs the sums back to bytes. The AVX2 and SSE2 forms leave the walk along
 * the row, the skipping and the row's end to the shared group walkers, and the AVX-512 form does
 * these itself.
 */
#include "SurfaceTintKernels.h"

#include "SurfaceTintLanes.h"
#include "SurfaceTintLanesAvx512.h"

namespace Tesk::SurfaceTintKernels
{

namespace
{

TESK_TINT_AVX512 void TintRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count,
                                      const std::uint32_t f[3], std::uint32_t alpha)
{
    const __m512i zero = _mm512_setzero_si512();
    // Unpacking works inside each 128-bit block, so the two-pixel factor pattern is repeated in
    // all four blocks.
    const __m512i factors = _mm512_broadcast_i32x4(FactorLanes(f));
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        // The factor in both 16-bit halves, then each pixel's four lanes.
        __m512i inv = Inverse512(a, alpha);
        // The inverse is at most 256, so it fits a 16-bit half and the two copies do not overlap.
        inv = _mm512_or_si512(inv, _mm512_slli_epi32(inv, 16));
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        // With d 100, n 200, inv 128 and a factor of 32, a channel becomes (12800 + 6400) >> 8 =
        // 75.
        const __m512i lo = Mix512(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(n, zero),
                                  _mm512_unpacklo_epi32(inv, inv), factors);
        const __m512i hi = Mix512(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(n, zero),
                                  _mm512_unpackhi_epi32(inv, inv), factors);
        // After the shift no lane exceeds 255, so the pack cannot saturate, and it undoes the
        // unpacking block by block, which restores the pixel order. The mask clears what the
        // target's own top byte left.
        StoreLanes(dest + i, live, _mm512_and_si512(_mm512_packus_epi16(lo, hi), rgb));
    }
}

struct Tint
{
    __m256i factors;
    std::uint32_t alpha;

    TESK_TINT_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
    TESK_TINT_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        PixelLanes(Inverse(_mm256_srli_epi32(n, 24), alpha), invLo, invHi);
        // For d 255, inv 256, n 255 and factor 256 the sum 130560 wraps to 65024, which gives 254,
        // the same as (130560 >> 8) & 0xFF.
        const __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(n, zero), factors)),
                              8);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(n, zero), factors)),
                              8);
        return _mm256_and_si256(_mm256_packus_epi16(lo, hi), Rgb());
    }
};

TESK_TINT_AVX2 void TintRow32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                  const std::uint32_t f[3], std::uint32_t alpha)
{
    EachGroupAvx2(dest, native, count, Tint{_mm256_broadcastsi128_si256(FactorLanes(f)), alpha});
}

struct Tint4
{
    __m128i factors;
    std::uint32_t alpha;
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i zero = _mm_setzero_si128();
        // Pixels of alpha 0 in a mixed group are computed too, with an inverse of 256;
        // EachGroupSse2 then puts the target's own word back.
        const __m128i inv = Inverse4(_mm_srli_epi32(n, 24), alpha);
        const __m128i both = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i lo = Mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(n, zero),
                               _mm_unpacklo_epi32(both, both), factors);
        const __m128i hi = Mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(n, zero),
                               _mm_unpackhi_epi32(both, both), factors);
        return _mm_and_si128(_mm_packus_epi16(lo, hi), Rgb4());
    }
};

// Kept out of line: the dispatchers, called once a row, then save no registers on the wider paths.
[[gnu::noinline]] void TintRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                     const std::uint32_t f[3], std::uint32_t alpha)
{
    EachGroupSse2(dest, native, count, Tint4{FactorLanes(f), alpha});
}

// The dispatcher and TintRow32Forms read this one table, so a form added here reaches both.
constexpr Platform::SimdForm<TintRow32Form> kTintRowForms[] = {TESK_SIMD_FORM(Sse2, TintRow32Sse2),
                                                               TESK_SIMD_FORM(Avx2, TintRow32Avx2),
                                                               TESK_SIMD_FORM(Avx512, TintRow32Avx512)};

} // namespace

Platform::SimdForms<TintRow32Form> TintRow32Forms()
{
    return kTintRowForms;
}

void TintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
               std::uint32_t alpha)
{
    Platform::ActiveForm(kTintRowForms)(dest, native, count, f, alpha);
}

} // namespace Tesk::SurfaceTintKernels
