/*
 * Lays a row of native words over a 32-bit target, scaling the target by 256 minus the source
 * alpha and adding the source word unscaled. UntintedRow32 calls the form ActiveForm takes from
 * kUntintedRowForms. The AVX-512 form loops by itself and has a shortcut for solid groups, while
 * the AVX2 and SSE2 forms supply Clear and Draw to the shared group walkers. Since the whole word
 * is added, a drawn pixel takes the source's alpha as its top byte.
 */
#include "SurfaceTintKernels.h"

#include "SurfaceTintLanes.h"
#include "SurfaceTintLanesAvx512.h"

namespace Tesk::SurfaceTintKernels
{

namespace
{

TESK_TINT_AVX512 void UntintedRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i solid = _mm512_set1_epi32(255);
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        // Solid groups, a sprite's body, need not read the target.
        if (_mm512_mask_cmpneq_epi32_mask(live, a, solid) == 0)
        {
            StoreLanes(dest + i, live, n);
            continue;
        }
        // 256 - a in both 16-bit halves, then in each pixel's four lanes; a solid pixel's 1 keeps
        // nothing of the target.
        __m512i inv = _mm512_sub_epi32(_mm512_set1_epi32(256), a);
        inv = _mm512_or_si512(inv, _mm512_slli_epi32(inv, 16));
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        const __m512i lo = _mm512_srli_epi16(
            _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi32(inv, inv)), 8);
        const __m512i hi = _mm512_srli_epi16(
            _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi32(inv, inv)), 8);
        const __m512i kept = _mm512_and_si512(_mm512_packus_epi16(lo, hi), rgb);
        // The addition has no saturation: a channel sum above 255 would carry into the next one.
        // It stays within 255 when no source channel exceeds its alpha. With a 128, d 200 and a
        // source channel of 60 the result is 100 + 60 = 160.
        StoreLanes(dest + i, live, _mm512_add_epi32(kept, n));
    }
}

struct Untinted
{
    TESK_TINT_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // A solid pixel's factor of 1 keeps nothing of the target.
    TESK_TINT_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        // The factor runs from 1 to 256, and 255 * 256 = 65280 still fits an unsigned 16-bit lane.
        PixelLanes(_mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_srli_epi32(n, 24)), invLo, invHi);
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi), 8);
        // The target's scaled top byte must be masked off before the addition, or it would be
        // added to the source alpha.
        return _mm256_add_epi32(_mm256_and_si256(_mm256_packus_epi16(lo, hi), Rgb()), n);
    }
};

TESK_TINT_AVX2 void UntintedRow32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    EachGroupAvx2(dest, native, count, Untinted{});
}

struct Untinted4
{
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    // A solid pixel's factor of 1 keeps nothing of the target.
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(n, 24));
        const __m128i both = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i lo =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(both, both)), 8);
        const __m128i hi =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(both, both)), 8);
        // The pack gives back the four pixels in their order, ready for the 32-bit addition of the
        // source words.
        return _mm_add_epi32(_mm_and_si128(_mm_packus_epi16(lo, hi), Rgb4()), n);
    }
};

// Kept out of line: the dispatchers, called once a row, then save no registers on the wider paths.
[[gnu::noinline]] void UntintedRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    EachGroupSse2(dest, native, count, Untinted4{});
}

constexpr Platform::SimdForm<UntintedRow32Form> kUntintedRowForms[] = {
    TESK_SIMD_FORM(Sse2, UntintedRow32Sse2), TESK_SIMD_FORM(Avx2, UntintedRow32Avx2),
    TESK_SIMD_FORM(Avx512, UntintedRow32Avx512)};

} // namespace

Platform::SimdForms<UntintedRow32Form> UntintedRow32Forms()
{
    return kUntintedRowForms;
}

void UntintedRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    Platform::ActiveForm(kUntintedRowForms)(dest, native, count);
}

} // namespace Tesk::SurfaceTintKernels
