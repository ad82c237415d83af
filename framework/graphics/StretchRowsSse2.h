#pragma once

#include "StretchRowForms.h"

#include <emmintrin.h>

#include <cstdint>

// SSE2 forms of the rows of the filtered stretch, the baseline every x86-64 processor runs.
namespace Tesk::StretchRowsSse2
{

// One destination pixel from its channel values (0-255) and coverage o; o = 0 leaves it as it is.
inline void OutputPixel(std::uint32_t& d, std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t o)
{
    if (o == 0)
        return;
    const std::uint32_t keep = 256 - o;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = da + ((255 - da) * o) / 255;
    const std::uint32_t nr = ((((d >> 16) & 0xFF) * keep) >> 8) + ((r * o) >> 8);
    const std::uint32_t ng = ((((d >> 8) & 0xFF) * keep) >> 8) + ((g * o) >> 8);
    const std::uint32_t nb = (((d & 0xFF) * keep) >> 8) + ((b * o) >> 8);
    d = oa << 24 | nr << 16 | ng << 8 | nb;
}

// The coverage lane of each pixel of ch (blue, green, red, coverage) spread over its four lanes.
inline __m128i Coverage(__m128i ch)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(ch, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// The colour lanes of two pixels as OutputPixel makes them, from the destination channels times
// 256 (one high multiply then gives d * keep >> 8), the channels ch and their coverage o.
inline __m128i MixColour(__m128i d256, __m128i ch, __m128i o)
{
    return _mm_add_epi16(_mm_mulhi_epu16(d256, _mm_sub_epi16(_mm_set1_epi16(256), o)),
                         _mm_srli_epi16(_mm_mullo_epi16(ch, o), 8));
}

// The colour lanes c with the alpha lanes set to da + (255 - da) * o / 255, the division exact
// for these products.
inline __m128i WithAlpha(__m128i d256, __m128i c, __m128i o)
{
    const __m128i da = _mm_srli_epi16(d256, 8);
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), da), o);
    const __m128i div =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_and_si128(alphaLanes, _mm_add_epi16(da, div)), _mm_andnot_si128(alphaLanes, c));
}

inline bool AllOpaque(__m128i pixels)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), alpha)) == 0xFFFF;
}

inline void OutputPixels2(std::uint32_t* dst, __m128i ch)
{
    const __m128i d256 =
        _mm_unpacklo_epi8(_mm_setzero_si128(), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)));
    const __m128i o = Coverage(ch);
    const __m128i out = WithAlpha(d256, MixColour(d256, ch, o), o);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
}

// Four pixels: ch01 holds pixels 0 and 1, ch23 pixels 2 and 3. Over an opaque destination the
// alpha stays 255, set after packing.
inline void OutputPixels4(std::uint32_t* dst, __m128i ch01, __m128i ch23)
{
    const __m128i dpx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i zero = _mm_setzero_si128();
    const __m128i d01 = _mm_unpacklo_epi8(zero, dpx), d23 = _mm_unpackhi_epi8(zero, dpx);
    const __m128i o01 = Coverage(ch01), o23 = Coverage(ch23);
    const __m128i c01 = MixColour(d01, ch01, o01), c23 = MixColour(d23, ch23, o23);
    if (AllOpaque(dpx))
    {
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(dst),
            _mm_or_si128(_mm_packus_epi16(c01, c23), _mm_set1_epi32(static_cast<int>(0xFF000000))));
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_packus_epi16(WithAlpha(d01, c01, o01), WithAlpha(d23, c23, o23)));
}

// Vertical sums of count columns (a multiple of 8) in the pair layout of StretchTaps:
// sums = (first ? bias : sums) + w0 * row0 + w1 * row1, row1 absent when null. Weights up to 256
// whose total over a destination row stays within 256.
void AddRows(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
             std::int16_t* sums, bool first);

// Filters a row of vertical sums across into count destination pixels and blends them.
void ShrinkColumns(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count);

// Halves a row across: destination pixel j takes columns 2j and 2j + 1, both with weight w (at
// most 128), of w0 * row0 + w1 * row1 (row1 absent when null, row weights totalling at most
// 256), and is blended as OutputPixel does. The rows hold 2 * count pixels.
void ShrinkHalves(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int w,
                  std::uint32_t* dst, int count);

// These forms together; interpolated rows and enlarging passes are the callers' own SSE2 loops.
extern const StretchRowForms kRows;

} // namespace Tesk::StretchRowsSse2
