#include "StretchRowsSse2.h"

#include <algorithm>
#include <cstddef>

namespace Tesk::StretchRowsSse2
{

namespace
{

// [b0 g0 r0 a0 b1 g1 r1 a1] to [b0 b1 g0 g1 r0 r1 a0 a1].
inline __m128i PairUp(__m128i x)
{
    return _mm_unpacklo_epi16(x, _mm_unpackhi_epi64(x, x));
}

template <bool Two, bool First>
void AddRowsT(const std::uint32_t* row0, __m128i w0, const std::uint32_t* row1, __m128i w1, int count,
              std::int16_t* sums)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(static_cast<short>(StretchTaps::kBias));
    for (int x = 0; x < count; x += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + x));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), w0);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), w0);
        if constexpr (Two)
        {
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + x));
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), w1));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), w1));
        }
        __m128i* out = reinterpret_cast<__m128i*>(sums + static_cast<std::ptrdiff_t>(x) * 4);
        lo = PairUp(lo);
        hi = PairUp(hi);
        if constexpr (First)
        {
            lo = _mm_add_epi16(lo, bias);
            hi = _mm_add_epi16(hi, bias);
        }
        else
        {
            lo = _mm_add_epi16(lo, _mm_loadu_si128(out));
            hi = _mm_add_epi16(hi, _mm_loadu_si128(out + 1));
        }
        _mm_storeu_si128(out, lo);
        _mm_storeu_si128(out + 1, hi);
    }
}

// Reads the taps of one block after another.
struct TapCursor
{
    const std::int64_t* offset;
    const std::int16_t* weight;
    const std::int32_t* correction;
};

// The channel lanes of the next eight cells, two cells per register in order.
template <int Pairs>
inline void FilterBlock(const std::int16_t* sums, int pairs, TapCursor& t, __m128i (&out)[4])
{
    if constexpr (Pairs > 0)
        pairs = Pairs;
    __m128i cell[8];
    for (int slot = 0; slot < 4; ++slot)
    {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.correction));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.correction + 4));
        t.correction += 8;
        for (int k = 0; k < pairs; ++k, t.offset += 2, t.weight += 16)
        {
            const auto* w = reinterpret_cast<const __m128i*>(t.weight);
            const auto* a = reinterpret_cast<const __m128i*>(sums + t.offset[0]);
            const auto* b = reinterpret_cast<const __m128i*>(sums + t.offset[1]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_loadu_si128(a), _mm_loadu_si128(w)));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_loadu_si128(b), _mm_loadu_si128(w + 1)));
        }
        // Slot s holds cells s and s + 4.
        cell[slot] = _mm_srli_epi32(lo, 16);
        cell[slot + 4] = _mm_srli_epi32(hi, 16);
    }
    for (int i = 0; i < 4; ++i)
        out[i] = _mm_packs_epi32(cell[2 * i], cell[2 * i + 1]);
}

template <int Pairs>
void ShrinkColumnsT(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count)
{
    TapCursor t{taps.offsets, taps.weights, taps.corrections};
    __m128i ch[4];
    const int full = count / 8;
    for (int block = 0; block < full; ++block)
    {
        FilterBlock<Pairs>(sums, taps.pairs, t, ch);
        OutputPixels4(dst + block * 8, ch[0], ch[1]);
        OutputPixels4(dst + block * 8 + 4, ch[2], ch[3]);
    }
    const int x = full * 8;
    if (x == count)
        return;
    // The last block blends into a copy so that nothing past the row is touched.
    FilterBlock<Pairs>(sums, taps.pairs, t, ch);
    std::uint32_t tail[8] = {};
    std::copy(dst + x, dst + count, tail);
    OutputPixels4(tail, ch[0], ch[1]);
    OutputPixels4(tail + 4, ch[2], ch[3]);
    std::copy(tail, tail + (count - x), dst + x);
}

// Cells whose every product of weights, across times down, is 128 * 128 = 65536 / 4 (the exact
// halving) are a quarter of their plain sums: no multiplies.
constexpr int kBoxProduct = 128 * 128;

// Pixels 0 1, 2 3, 4 5 and 6 7 of a row in 16-bit lanes, times wr unless Box, added to v (or
// put there when First): the sums down stay exact in unsigned 16 bits.
template <bool Box, bool First> inline void AddRow(const std::uint32_t* row, __m128i wr, __m128i (&v)[4])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4));
    __m128i p[4] = {_mm_unpacklo_epi8(x0, zero), _mm_unpackhi_epi8(x0, zero), _mm_unpacklo_epi8(x1, zero),
                    _mm_unpackhi_epi8(x1, zero)};
    for (int i = 0; i < 4; ++i)
    {
        if constexpr (!Box)
            p[i] = _mm_mullo_epi16(p[i], wr);
        v[i] = First ? p[i] : _mm_add_epi16(v[i], p[i]);
    }
}

// The channel lanes of two cells from the sums down of their pixels, a = [0 1] and b = [2 3]:
// (w * (even + odd)) >> 16, exact for the 17-bit sum as the high half of w times its low 16 bits
// plus w where the addition carried.
template <bool Box> inline __m128i AddAcross(__m128i a, __m128i b, __m128i w)
{
    const __m128i even = _mm_unpacklo_epi64(a, b), odd = _mm_unpackhi_epi64(a, b);
    const __m128i sum = _mm_add_epi16(even, odd);
    if constexpr (Box)
        return _mm_srli_epi16(sum, 2);
    const __m128i noCarry = _mm_cmpeq_epi16(_mm_subs_epu16(even, sum), _mm_setzero_si128());
    return _mm_add_epi16(_mm_mulhi_epu16(sum, w), _mm_andnot_si128(noCarry, w));
}

// Columns 0 .. 7 of the rows halved into the channel lanes of cells 0 and 1 (ch01) and 2 and 3.
template <bool Two, bool Box>
inline void HalveBlock(const std::uint32_t* row0, __m128i w0, const std::uint32_t* row1, __m128i w1,
                       __m128i w, __m128i& ch01, __m128i& ch23)
{
    __m128i v[4];
    AddRow<Box, true>(row0, w0, v);
    if constexpr (Two)
        AddRow<Box, false>(row1, w1, v);
    ch01 = AddAcross<Box>(v[0], v[1], w);
    ch23 = AddAcross<Box>(v[2], v[3], w);
}

template <bool Two, bool Box>
void ShrinkHalvesT(const std::uint32_t* row0, __m128i w0, const std::uint32_t* row1, __m128i w1, __m128i w,
                   std::uint32_t* dst, int count)
{
    __m128i ch01, ch23;
    int j = 0;
    for (; j + 4 <= count; j += 4)
    {
        HalveBlock<Two, Box>(row0 + 2 * j, w0, Two ? row1 + 2 * j : nullptr, w1, w, ch01, ch23);
        OutputPixels4(dst + j, ch01, ch23);
    }
    if (j == count)
        return;
    // The last cells read and blend through zero-padded copies so that nothing past the rows is touched.
    const int rest = count - j;
    std::uint32_t tail0[8] = {}, tail1[8] = {}, out[4] = {};
    std::copy(row0 + 2 * j, row0 + 2 * count, tail0);
    if constexpr (Two)
        std::copy(row1 + 2 * j, row1 + 2 * count, tail1);
    std::copy(dst + j, dst + count, out);
    HalveBlock<Two, Box>(tail0, w0, tail1, w1, w, ch01, ch23);
    OutputPixels4(out, ch01, ch23);
    std::copy(out, out + rest, dst + j);
}

} // namespace

void AddRows(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
             std::int16_t* sums, bool first)
{
    const __m128i a = _mm_set1_epi16(static_cast<short>(w0)), b = _mm_set1_epi16(static_cast<short>(w1));
    if (row1 != nullptr)
        (first ? AddRowsT<true, true> : AddRowsT<true, false>)(row0, a, row1, b, count, sums);
    else
        (first ? AddRowsT<false, true> : AddRowsT<false, false>)(row0, a, row1, b, count, sums);
}

void ShrinkColumns(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count)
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

void ShrinkHalves(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int w,
                  std::uint32_t* dst, int count)
{
    const __m128i a = _mm_set1_epi16(static_cast<short>(w0)), b = _mm_set1_epi16(static_cast<short>(w1));
    const __m128i across = _mm_set1_epi16(static_cast<short>(w));
    const bool box = w * w0 == kBoxProduct && (row1 == nullptr || w * w1 == kBoxProduct);
    if (row1 != nullptr)
        (box ? ShrinkHalvesT<true, true> : ShrinkHalvesT<true, false>)(row0, a, row1, b, across, dst, count);
    else
        (box ? ShrinkHalvesT<false, true> : ShrinkHalvesT<false, false>)(row0, a, row1, b, across, dst,
                                                                         count);
}

const StretchRowForms kRows = {.interpolated = nullptr,
                               .enlargeColumns = nullptr,
                               .addRows = AddRows,
                               .shrinkColumns = ShrinkColumns,
                               .shrinkHalves = ShrinkHalves};

} // namespace Tesk::StretchRowsSse2
