#include "SurfaceTintRowsAvx2.h"

#include <immintrin.h>

#define TESK_AVX2 __attribute__((target("avx2")))

namespace Tesk::SurfaceTintRowsAvx2
{

namespace
{

TESK_AVX2 inline __m256i Rgb()
{
    return _mm256_set1_epi32(0x00FFFFFF);
}

// Runs op on each group of eight pixels with one to draw; op.Clear(n) marks the lanes left as
// they are, top byte included. Whole groups read and write the target plainly (a blend keeps the
// clear lanes), the last few through masks, so nothing past the row is touched.
template <typename Op>
TESK_AVX2 inline void EachGroup(std::uint32_t* dest, const std::uint32_t* native, int count, const Op& op)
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

// Lanes whose source alpha is 0.
TESK_AVX2 inline __m256i NoAlpha(__m256i n)
{
    return _mm256_cmpeq_epi32(_mm256_srli_epi32(n, 24), _mm256_setzero_si256());
}

// 256 - floor(a * alpha / 255) per 32-bit lane, or 0 for a solid pixel (a 255) under a solid tint;
// the 16-bit product's quotient is exact.
TESK_AVX2 inline __m256i Inverse(__m256i a, std::uint32_t alpha)
{
    const __m256i product = _mm256_mullo_epi16(a, _mm256_set1_epi32(static_cast<int>(alpha)));
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
    const __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(256), quotient);
    if (alpha != 255)
        return inv;
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)), inv);
}

// A 32-bit factor below 2^16 in both 16-bit halves, then spread over the four 16-bit lanes of the
// pixels that unpacking a group's bytes gives.
TESK_AVX2 inline void PixelLanes(__m256i factor, __m256i& lo, __m256i& hi)
{
    const __m256i both = _mm256_or_si256(factor, _mm256_slli_epi32(factor, 16));
    lo = _mm256_unpacklo_epi32(both, both);
    hi = _mm256_unpackhi_epi32(both, both);
}

struct AddBytes
{
    TESK_AVX2 __m256i Clear(__m256i n) const
    {
        return _mm256_cmpeq_epi32(_mm256_and_si256(n, Rgb()), _mm256_setzero_si256());
    }
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        return _mm256_and_si256(_mm256_adds_epu8(d, _mm256_and_si256(n, Rgb())), Rgb());
    }
};

struct Tint
{
    __m256i factors;
    std::uint32_t alpha;

    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Products and their sum wrap at 16 bits: the bits kept (8 to 15) are those of the full sum.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        PixelLanes(Inverse(_mm256_srli_epi32(n, 24), alpha), invLo, invHi);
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

struct Untinted
{
    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // A solid pixel's factor of 1 keeps nothing of the target.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i invLo;
        __m256i invHi;
        PixelLanes(_mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_srli_epi32(n, 24)), invLo, invHi);
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi), 8);
        return _mm256_add_epi32(_mm256_and_si256(_mm256_packus_epi16(lo, hi), Rgb()), n);
    }
};

struct GreyTint
{
    __m256i k;
    std::uint32_t alpha;

    TESK_AVX2 __m256i Clear(__m256i n) const { return NoAlpha(n); }
    // Red and blue share one 32-bit product, carries and all.
    TESK_AVX2 __m256i Draw(__m256i n, __m256i d) const
    {
        const __m256i rb = _mm256_set1_epi32(0xFF00FF);
        const __m256i g = _mm256_set1_epi32(0xFF00);
        const __m256i inv = Inverse(_mm256_srli_epi32(n, 24), alpha);
        const __m256i sumRb = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, rb), k),
                                               _mm256_mullo_epi32(_mm256_and_si256(d, rb), inv));
        const __m256i sumG = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(n, g), k),
                                              _mm256_mullo_epi32(_mm256_and_si256(d, g), inv));
        return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(sumRb, 8), rb),
                                _mm256_and_si256(_mm256_srli_epi32(sumG, 8), g));
    }
};

// The sum of a colourless lane is the target's pixel: it keeps its top byte where the others
// drop theirs.
TESK_AVX2 inline __m256i AddGroup(__m256i amount, __m256i d)
{
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(amount, _mm256_setzero_si256()), Rgb());
    return _mm256_and_si256(_mm256_adds_epu8(d, amount), keep);
}

TESK_AVX2 void AddBytesRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    int i = 0;
    // Sixteen pixels a step: a sprite's colourless stretches are skipped with one test.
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
    EachGroup(dest + i, native + i, count - i, AddBytes{});
}

TESK_AVX2 void TintRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count,
                           const std::uint32_t f[3], std::uint32_t alpha)
{
    const __m128i factors =
        _mm_set_epi16(0, static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]), 0,
                      static_cast<short>(f[0]), static_cast<short>(f[1]), static_cast<short>(f[2]));
    EachGroup(dest, native, count, Tint{_mm256_broadcastsi128_si256(factors), alpha});
}

TESK_AVX2 void UntintedRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    EachGroup(dest, native, count, Untinted{});
}

TESK_AVX2 void GreyTintRowAvx2(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                               std::uint32_t alpha)
{
    EachGroup(dest, native, count, GreyTint{_mm256_set1_epi32(static_cast<int>(k)), alpha});
}

} // namespace

void AddBytesRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    AddBytesRowAvx2(dest, native, count);
}

void TintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3],
               std::uint32_t alpha)
{
    TintRowAvx2(dest, native, count, f, alpha);
}

void UntintedRow32(std::uint32_t* dest, const std::uint32_t* native, int count)
{
    UntintedRowAvx2(dest, native, count);
}

void GreyTintRow32(std::uint32_t* dest, const std::uint32_t* native, int count, std::uint32_t k,
                   std::uint32_t alpha)
{
    GreyTintRowAvx2(dest, native, count, k, alpha);
}

} // namespace Tesk::SurfaceTintRowsAvx2
