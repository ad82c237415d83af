#include "SurfaceTintKernels.h"

#include "SurfaceTintLanes.h"
#include "SurfaceTintLanesAvx512.h"

namespace Tesk::SurfaceTintKernels
{

namespace
{

TESK_TINT_AVX512 void AddBytesRow32Avx512(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512i n = _mm512_and_si512(_mm512_loadu_si512(native + i), rgb);
        const __mmask16 drawn = _mm512_test_epi32_mask(n, n);
        if (drawn != 0)
            StoreLanes(dest + i, drawn,
                       _mm512_and_si512(_mm512_adds_epu8(_mm512_loadu_si512(dest + i), n), rgb));
    }
    if (i < count)
    {
        const __mmask16 left = Lanes(count - i);
        const __m512i n = _mm512_and_si512(_mm512_maskz_loadu_epi32(left, native + i), rgb);
        const __mmask16 drawn = _mm512_test_epi32_mask(n, n);
        const __m512i d = _mm512_maskz_loadu_epi32(drawn, dest + i);
        _mm512_mask_storeu_epi32(dest + i, drawn, _mm512_and_si512(_mm512_adds_epu8(d, n), rgb));
    }
}

struct AddBytes
{
    TESK_TINT_AVX2 __m256i Clear(__m256i n) const
    {
        return _mm256_cmpeq_epi32(_mm256_and_si256(n, Rgb()), _mm256_setzero_si256());
    }
    TESK_TINT_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        return _mm256_and_si256(_mm256_adds_epu8(d, _mm256_and_si256(n, Rgb())), Rgb());
    }
};

// The sum of a colourless lane is the target's pixel: it keeps its top byte where the others
// drop theirs.
TESK_TINT_AVX2 inline __m256i AddGroup(__m256i amount, __m256i d)
{
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(amount, _mm256_setzero_si256()), Rgb());
    return _mm256_and_si256(_mm256_adds_epu8(d, amount), keep);
}

TESK_TINT_AVX2 void AddBytesRow32Avx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    int i = 0;
    // Sixteen pixels a step: colourless lanes store the pixels they read, and a step without colour
    // (a sprite's clear corners) touches nothing.
    for (; i + 16 <= count; i += 16)
    {
        const __m256i a0 =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i)), Rgb());
        const __m256i a1 =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(native + i + 8)), Rgb());
        const __m256i any = _mm256_or_si256(a0, a1);
        if (_mm256_testz_si256(any, any))
            continue;
        auto* out = reinterpret_cast<__m256i*>(dest + i);
        _mm256_storeu_si256(out, AddGroup(a0, _mm256_loadu_si256(out)));
        _mm256_storeu_si256(out + 1, AddGroup(a1, _mm256_loadu_si256(out + 1)));
    }
    EachGroupAvx2(dest + i, native + i, count - i, AddBytes{});
}

struct AddBytes4
{
    __m128i Clear(__m128i n) const { return _mm_cmpeq_epi32(_mm_and_si128(n, Rgb4()), _mm_setzero_si128()); }
    __m128i Draw(__m128i n, __m128i d) const
    {
        return _mm_and_si128(_mm_adds_epu8(d, _mm_and_si128(n, Rgb4())), Rgb4());
    }
};

// Kept out of line: the dispatchers, called once a row, then save no registers on the wider paths.
[[gnu::noinline]] void AddBytesRow32Sse2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    // Sixteen pixels a step, as the AVX2 row takes them: a step without colour touches nothing.
    for (; i + 16 <= count; i += 16)
    {
        __m128i amount[4];
        __m128i any = zero;
        for (int k = 0; k < 4; ++k)
        {
            amount[k] =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(native + i + 4 * k)), Rgb4());
            any = _mm_or_si128(any, amount[k]);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            // A colourless lane's sum is the target's pixel, top byte kept.
            auto* out = reinterpret_cast<__m128i*>(dest + i + 4 * k);
            const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(amount[k], zero), Rgb4());
            _mm_storeu_si128(out, _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(out), amount[k]), keep));
        }
    }
    EachGroupSse2(dest + i, native + i, count - i, AddBytes4{});
}

constexpr Platform::SimdForm<AddBytesRow32Form> kAddBytesRowForms[] = {
    TESK_SIMD_FORM(Sse2, AddBytesRow32Sse2), TESK_SIMD_FORM(Avx2, AddBytesRow32Avx2),
    TESK_SIMD_FORM(Avx512, AddBytesRow32Avx512)};

} // namespace

Platform::SimdForms<AddBytesRow32Form> AddBytesRow32Forms()
{
    return kAddBytesRowForms;
}

void AddBytesRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    Platform::ActiveForm(kAddBytesRowForms)(dest, native, count);
}

} // namespace Tesk::SurfaceTintKernels
