/*
 * Blends a row of native words, scaled by one grey factor k, onto a 32-bit target at sixteen,
 * eight or four pixels a step. GreyTintRow32 has ActiveForm pick a row function from
 * kGreyTintRowForms and hands it the whole row. The AVX-512 form has its own loop, while the AVX2
 * and SSE2 forms pass an op to a shared walker that calls Clear to find the pixels to leave alone
 * and Draw to blend the rest. The three repeat the same arithmetic, so a change to one has to be
 * made in all.
 */
#include "SurfaceTintKernels.h"

#include "SurfaceTintLanes.h"
#include "SurfaceTintLanesAvx512.h"

namespace Tesk::SurfaceTintKernels
{

namespace
{

TESK_TINT_AVX512 void GreyTintRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count,
                                          std::uint32_t k, std::uint32_t alpha)
{
    const __m512i rb = _mm512_set1_epi32(0xFF00FF);
    const __m512i g = _mm512_set1_epi32(0xFF00);
    const __m512i k32 = _mm512_set1_epi32(static_cast<int>(k));
    for (int i = 0; i < count; i += 16)
    {
        __m512i n;
        __m512i a;
        // The mask covers both the row's end and alpha 0, so it alone decides which target pixels
        // are read and written.
        const __mmask16 live = LoadDrawn(native + i, count - i, n, a);
        if (live == 0)
            continue;
        const __m512i inv = Inverse512(a, alpha);
        const __m512i d = _mm512_maskz_loadu_epi32(live, dest + i);
        // Red's product starts at bit 16, so a blue sum above 65535 carries into red's fraction
        // bits. Computing red apart would lose that carry and could give another pixel.
        const __m512i sumRb = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(n, rb), k32),
                                               _mm512_mullo_epi32(_mm512_and_si512(d, rb), inv));
        // With d 100, n 80, k 128 and inv 128 the green byte becomes (12800 + 10240) >> 8 = 90.
        const __m512i sumG = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(n, g), k32),
                                              _mm512_mullo_epi32(_mm512_and_si512(d, g), inv));
        // The masks drop the fraction bits and whatever overflowed a channel, which leaves the top
        // byte 0.
        const __m512i out = _mm512_add_epi32(_mm512_and_si512(_mm512_srli_epi32(sumRb, 8), rb),
                                             _mm512_and_si512(_mm512_srli_epi32(sumG, 8), g));
        StoreLanes(dest + i, live, out);
    }
}

struct GreyTint
{
    __m256i k;
    std::uint32_t alpha;

    TESK_TINT_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Red and blue share one 32-bit product, carries and all.
    TESK_TINT_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i rb = _mm256_set1_epi32(0xFF00FF);
        const __m256i g = _mm256_set1_epi32(0xFF00);
        // Alpha 255 under a tint alpha of 255 gives 0 here, where 256 - 255 would leave 1.
        const __m256i inv = Inverse(_mm256_srli_epi32(n, 24), alpha);
        const __m256i sumRb = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, rb), k),
                                               _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
        const __m256i sumG = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, g), k),
                                              _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g));
    }
};

TESK_TINT_AVX2 void GreyTintRow32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                      std::uint32_t k, std::uint32_t alpha)
{
    EachGroupAvx2(dest, native, count, GreyTint{_mm256_set1_epi32(static_cast<int>(k)), alpha});
}

struct GreyTint4
{
    __m128i k;
    std::uint32_t alpha;
    __m128i Clear(__m128i n) const { return NoAlpha4(n); }
    // Red and blue share one 32-bit product, carries and all.
    __m128i Draw(__m128i n, __m128i d) const
    {
        const __m128i rb = _mm_set1_epi32(0xFF00FF);
        const __m128i g = _mm_set1_epi32(0xFF00);
        const __m128i inv = Inverse4(_mm_srli_epi32(n, 24), alpha);
        // SSE2 has no 32-bit low multiply, so MulLo32 builds it from two widening ones.
        const __m128i sumRb =
            _mm_add_epi32(MulLo32(_mm_and_si128(n, rb), k), MulLo32(_mm_and_si128(d, rb), inv));
        const __m128i sumG =
            _mm_add_epi32(MulLo32(_mm_and_si128(n, g), k), MulLo32(_mm_and_si128(d, g), inv));
        return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(sumRb, 8), rb),
                             _mm_and_si128(_mm_srli_epi32(sumG, 8), g));
    }
};

// Kept out of line: the dispatchers, called once a row, then save no registers on the wider paths.
[[gnu::noinline]] void GreyTintRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count,
                                         std::uint32_t k, std::uint32_t alpha)
{
    EachGroupSse2(dest, native, count, GreyTint4{_mm_set1_epi32(static_cast<int>(k)), alpha});
}

constexpr Platform::SimdForm<GreyTintRow32Form> kGreyTintRowForms[] = {
    TESK_SIMD_FORM(Sse2, GreyTintRow32Sse2), TESK_SIMD_FORM(Avx2, GreyTintRow32Avx2),
    TESK_SIMD_FORM(Avx512, GreyTintRow32Avx512)};

} // namespace

Platform::SimdForms<GreyTintRow32Form> GreyTintRow32Forms()
{
    return kGreyTintRowForms;
}

void GreyTintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                   std::uint32_t alpha)
{
    Platform::ActiveForm(kGreyTintRowForms)(dest, native, count, k, alpha);
}

} // namespace Tesk::SurfaceTintKernels
