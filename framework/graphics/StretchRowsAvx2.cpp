#include "StretchRowsAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

namespace Tesk::StretchRowsAvx2
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

TESK_AVX2 inline __m256i Interpolate(__m256i a, __m256i b, __m256i wa, __m256i wb)
{
    const __m256i loA = _mm256_mullo_epi16(a, wa), loB = _mm256_mullo_epi16(b, wb);
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(a, wa), _mm256_mulhi_epu16(b, wb));
    const __m256i lo = _mm256_add_epi16(loA, loB);
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(loA, bias), _mm256_xor_si256(lo, bias));
    return _mm256_sub_epi16(hi, carry);
}

// Colour lanes c with the alpha lanes set to da + (255 - da) * o / 255 (the division exact for
// these products), d holding the destination channels times 256.
TESK_AVX2 inline __m256i WithAlpha(__m256i d, __m256i c, __m256i o)
{
    const __m256i da = _mm256_srli_epi16(d, 8);
    const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), da), o);
    const __m256i div = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
    return _mm256_blend_epi16(c, _mm256_add_epi16(da, div), 0x88);
}

// Eight pixels from channel lanes (blue, green, red, coverage) in the order of in-lane unpacking:
// lo holds pixels 0, 1, 4, 5 and hi pixels 2, 3, 6, 7. The rules are those of
// StretchRowsSse2::OutputPixels4.
TESK_AVX2 inline void OutputUnpacked8(std::uint32_t* dst, __m256i lo, __m256i hi)
{
    const __m256i dpx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i zero = _mm256_setzero_si256();
    // Destination channels times 256: one high multiply gives d * keep >> 8.
    const __m256i d0 = _mm256_unpacklo_epi8(zero, dpx), d1 = _mm256_unpackhi_epi8(zero, dpx);
    const __m256i coverage = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                              7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i o0 = _mm256_shuffle_epi8(lo, coverage), o1 = _mm256_shuffle_epi8(hi, coverage);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i c0 = _mm256_add_epi16(_mm256_mulhi_epu16(d0, _mm256_sub_epi16(full, o0)),
                                        _mm256_srli_epi16(_mm256_mullo_epi16(lo, o0), 8));
    const __m256i c1 = _mm256_add_epi16(_mm256_mulhi_epu16(d1, _mm256_sub_epi16(full, o1)),
                                        _mm256_srli_epi16(_mm256_mullo_epi16(hi, o1), 8));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dpx, alpha), alpha)) == -1)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                            _mm256_or_si256(_mm256_packus_epi16(c0, c1), alpha));
        return;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_packus_epi16(WithAlpha(d0, c0, o0), WithAlpha(d1, c1, o1)));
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
        const __m256i first = Interpolate(_mm256_loadu_si256(a), _mm256_loadu_si256(b), wa16, wb16);
        const __m256i second = Interpolate(_mm256_loadu_si256(a + 1), _mm256_loadu_si256(b + 1), wa16, wb16);
        // Pixels 0-3 and 4-7 regrouped as 0, 1, 4, 5 and 2, 3, 6, 7.
        OutputUnpacked8(dst + j, _mm256_permute2x128_si256(first, second, 0x20),
                        _mm256_permute2x128_si256(first, second, 0x31));
    }
    return j;
}

// The pixel pairs at row + a and row + b as 16-bit lanes [p.b q.b p.g q.g p.r q.r p.a q.a], the
// pair at a in the low half.
TESK_AVX2 inline __m256i PixelPairs(const std::uint32_t* row, std::int32_t a, std::int32_t b, __m256i pairUp)
{
    const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b)));
    return _mm256_shuffle_epi8(_mm256_cvtepu8_epi16(x), pairUp);
}

TESK_AVX2 int EnlargeColumnsAvx2(const std::uint32_t* row, const std::int32_t* start,
                                 const std::int16_t* weights, int count, std::uint64_t* cells)
{
    const __m256i pairUp = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9,
                                            2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    int j = 0;
    for (; j + 4 <= count; j += 4, weights += 32)
    {
        // Cells 0 and 2, then 1 and 3: packing the two gives the four in order.
        const auto* w = reinterpret_cast<const __m256i*>(weights);
        const __m256i even =
            _mm256_madd_epi16(PixelPairs(row, start[j], start[j + 2], pairUp), _mm256_loadu_si256(w));
        const __m256i odd =
            _mm256_madd_epi16(PixelPairs(row, start[j + 1], start[j + 3], pairUp), _mm256_loadu_si256(w + 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + j), _mm256_packus_epi32(even, odd));
    }
    return j;
}

// Four pixels widened to 16-bit lanes in the pair layout, [b0 b1 g0 g1 r0 r1 a0 a1] for pixels 0
// and 1, then the same for 2 and 3: one byte shuffle of the pixels loaded into both halves.
TESK_AVX2 inline __m256i WidenPairs(const std::uint32_t* pixels, __m256i spread)
{
    return _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))), spread);
}

template <bool Two, bool First>
TESK_AVX2 void AddRowsT(const std::uint32_t* row0, __m256i w0, const std::uint32_t* row1, __m256i w1,
                        int count, std::int16_t* sums)
{
    const __m256i spread = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 8, -1, 12,
                                            -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(StretchTaps::kBias));
    for (int x = 0; x < count; x += 8)
    {
        __m256i lo = _mm256_mullo_epi16(WidenPairs(row0 + x, spread), w0);
        __m256i hi = _mm256_mullo_epi16(WidenPairs(row0 + x + 4, spread), w0);
        if constexpr (Two)
        {
            lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(WidenPairs(row1 + x, spread), w1));
            hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(WidenPairs(row1 + x + 4, spread), w1));
        }
        auto* out = reinterpret_cast<__m256i*>(sums + static_cast<std::ptrdiff_t>(x) * 4);
        if constexpr (First)
        {
            lo = _mm256_add_epi16(lo, bias);
            hi = _mm256_add_epi16(hi, bias);
        }
        else
        {
            lo = _mm256_add_epi16(lo, _mm256_loadu_si256(out));
            hi = _mm256_add_epi16(hi, _mm256_loadu_si256(out + 1));
        }
        _mm256_storeu_si256(out, lo);
        _mm256_storeu_si256(out + 1, hi);
    }
}

TESK_AVX2 void AddRowsAvx2(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
                           std::int16_t* sums, bool first)
{
    const __m256i a = _mm256_set1_epi16(static_cast<short>(w0)),
                  b = _mm256_set1_epi16(static_cast<short>(w1));
    if (row1 != nullptr)
        (first ? AddRowsT<true, true> : AddRowsT<true, false>)(row0, a, row1, b, count, sums);
    else
        (first ? AddRowsT<false, true> : AddRowsT<false, false>)(row0, a, row1, b, count, sums);
}

// Reads the taps of one block after another.
struct TapCursor
{
    const std::int64_t* offset;
    const std::int16_t* weight;
    const std::int32_t* correction;
};

// The channel lanes of the next eight cells: lo holds cells 0, 1, 4, 5 and hi cells 2, 3, 6, 7.
template <int Pairs>
TESK_AVX2 inline void FilterBlock(const std::int16_t* sums, int pairs, TapCursor& t, __m256i& lo, __m256i& hi)
{
    if constexpr (Pairs > 0)
        pairs = Pairs;
    __m256i slot[4];
    for (__m256i& acc : slot)
    {
        acc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.correction));
        t.correction += 8;
        for (int k = 0; k < pairs; ++k, t.offset += 2, t.weight += 16)
        {
            const __m256i p = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + t.offset[0]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + t.offset[1])), 1);
            acc = _mm256_add_epi32(
                acc, _mm256_madd_epi16(p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.weight))));
        }
        acc = _mm256_srli_epi32(acc, 16);
    }
    // Slot s holds cells s and s + 4: packing slots 0 and 1 gives cells 0, 1, 4, 5, the order in
    // which the destination unpacks.
    lo = _mm256_packus_epi32(slot[0], slot[1]);
    hi = _mm256_packus_epi32(slot[2], slot[3]);
}

// Pairs > 0 fixes the pairs per cell at compile time; 0 reads it from the taps.
template <int Pairs>
TESK_AVX2 void ShrinkColumnsT(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst,
                              int count)
{
    TapCursor t{taps.offsets, taps.weights, taps.corrections};
    __m256i lo, hi;
    const int full = count / 8;
    for (int block = 0; block < full; ++block)
    {
        FilterBlock<Pairs>(sums, taps.pairs, t, lo, hi);
        OutputUnpacked8(dst + block * 8, lo, hi);
    }
    const int x = full * 8;
    if (x == count)
        return;
    // The last block blends into a copy so that nothing past the row is touched.
    FilterBlock<Pairs>(sums, taps.pairs, t, lo, hi);
    std::uint32_t tail[8] = {};
    std::copy(dst + x, dst + count, tail);
    OutputUnpacked8(tail, lo, hi);
    std::copy(tail, tail + (count - x), dst + x);
}

TESK_AVX2 void ShrinkColumnsAvx2(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst,
                                 int count)
{
    switch (taps.pairs)
    {
    case 1:
        ShrinkColumnsT<1>(sums, taps, dst, count);
        break;
    case 2:
        ShrinkColumnsT<2>(sums, taps, dst, count);
        break;
    default:
        ShrinkColumnsT<0>(sums, taps, dst, count);
        break;
    }
}

} // namespace

int Interpolated(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count, std::uint32_t* dst)
{
    return InterpolatedAvx2(rowA, rowB, wa, count, dst);
}

int EnlargeColumns(const std::uint32_t* row, const std::int32_t* start, const std::int16_t* weights,
                   int count, std::uint64_t* cells)
{
    return EnlargeColumnsAvx2(row, start, weights, count, cells);
}

void AddRows(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
             std::int16_t* sums, bool first)
{
    AddRowsAvx2(row0, w0, row1, w1, count, sums, first);
}

void ShrinkColumns(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count)
{
    ShrinkColumnsAvx2(sums, taps, dst, count);
}

const StretchRowForms kRows = {.interpolated = Interpolated,
                               .enlargeColumns = EnlargeColumns,
                               .addRows = AddRows,
                               .shrinkColumns = ShrinkColumns,
                               .shrinkHalves = nullptr};

} // namespace Tesk::StretchRowsAvx2
