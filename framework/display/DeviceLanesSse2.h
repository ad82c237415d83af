#pragma once
// The lane arithmetic the SSE2 forms of the device's spans and rows share: four pixels of a 32-bit target
// a step, each channel widened to a 16-bit lane where they multiply.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tesk::LanesSse2
{

// x * y / 255, rounded, in each 16-bit lane (both below 256): t 257 >> 16 with t = x y + 128.
inline __m128i Mul255(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Four words set one by one, read as a vector: loaded each from its own store, where one wide load
// of them would wait for all four stores to land.
inline __m128i FromLanes(const std::uint32_t* lanes)
{
    return _mm_setr_epi32(static_cast<int>(lanes[0]), static_cast<int>(lanes[1]), static_cast<int>(lanes[2]),
                          static_cast<int>(lanes[3]));
}

// Whether every 32-bit lane of a is b.
inline bool AllLanes(__m128i a, __m128i b)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF;
}

// Whether no lane's top byte is set.
inline bool NoneSet(__m128i pixels)
{
    const __m128i top = _mm_and_si128(pixels, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return AllLanes(top, _mm_setzero_si128());
}

// Four premultiplied amounts blended onto the pixels d: the amount plus, by its alpha, the target's
// share, both rounded as the walk rounds them, added with saturation.
template <bool AddAlpha> inline __m128i MixedAmounts(__m128i amount, __m128i d)
{
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i sum;
    if constexpr (AddAlpha)
        sum = _mm_adds_epu8(amount, d);
    else
    {
        // The target's even bytes (blue, red) and odd bytes (green, alpha) each widened in their own
        // 16-bit lanes, beside each pixel's inverse alpha in both halves of its 32-bit lane (the
        // amount's alpha and red word in both halves, shifted down).
        const __m128i lowBytes = _mm_set1_epi16(0xFF);
        const __m128i alphaRed = _mm_shufflehi_epi16(_mm_shufflelo_epi16(amount, 0xF5), 0xF5);
        const __m128i inverse = _mm_xor_si128(_mm_srli_epi16(alphaRed, 8), lowBytes);
        const __m128i rounding = _mm_set1_epi16(128);
        const __m128i by257 = _mm_set1_epi16(257);
        const __m128i even = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), inverse), rounding);
        const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), inverse), rounding);
        // Mul255 of each, the odd ones shifted back into their high bytes.
        const __m128i share =
            _mm_or_si128(_mm_mulhi_epu16(even, by257), _mm_slli_epi16(_mm_mulhi_epu16(odd, by257), 8));
        sum = _mm_adds_epu8(amount, share);
    }
    // A clear texel's amount is 0, colour included, so its sum is the target's pixel, top byte and
    // all, as the walk keeps it; the others take a full top byte.
    return _mm_or_si128(sum, _mm_andnot_si128(_mm_cmpeq_epi32(amount, _mm_setzero_si128()), top));
}

// Runs draw(sources, pixels) on each group of four source words and four pixels from p, n in all; a
// last group of fewer is drawn in copies, the sources' filled out with zero words, so that no word
// past the end is read or written.
template <typename Draw>
inline void EachGroup(const std::uint32_t* source, std::uint32_t* p, int n, Draw&& draw)
{
    int done = 0;
    for (; done + 4 <= n; done += 4)
        draw(source + done, p + done);
    if (done < n)
    {
        std::uint32_t sources[4] = {};
        std::uint32_t group[4] = {};
        const auto bytes = static_cast<std::size_t>(n - done) * sizeof(std::uint32_t);
        std::memcpy(sources, source + done, bytes);
        std::memcpy(group, p + done, bytes);
        draw(static_cast<const std::uint32_t*>(sources), group);
        std::memcpy(p + done, group, bytes);
    }
}

// Runs draw(pixels) on each group of four pixels from p, as above.
template <typename Draw> inline void EachGroup(std::uint32_t* p, int n, Draw&& draw)
{
    EachGroup(p, p, n, [&](const std::uint32_t*, std::uint32_t* group) { draw(group); });
}

// The draw's colour widened to 16 bits a channel for two pixels. Without alpha modulation the tint
// leaves alpha alone: x 255 / 255 is x.
inline __m128i TintLanes(std::uint32_t color, bool modulateAlpha)
{
    const __m128i tint =
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(modulateAlpha ? color : (color | 0xFF000000u))),
                          _mm_setzero_si128());
    return _mm_unpacklo_epi64(tint, tint);
}

// Four texels widened to 16 bits a channel, under the tint of TintLanes where tinted.
inline void WidenTexels(__m128i texels, bool tinted, __m128i tints, __m128i& low, __m128i& high)
{
    low = _mm_unpacklo_epi8(texels, _mm_setzero_si128());
    high = _mm_unpackhi_epi8(texels, _mm_setzero_si128());
    if (tinted)
    {
        low = Mul255(low, tints);
        high = Mul255(high, tints);
    }
}

// Each pixel's alpha, widened to 16 bits, in all four of its lanes.
inline __m128i AlphaLanes(__m128i c)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
}

// Four (tinted) texels, widened to 16 bits a channel, blended onto the pixels at p: the walk's
// arithmetic lane by lane.
template <bool AddAlpha> inline void Blend(__m128i low, __m128i high, std::uint32_t* p)
{
    const __m128i zero = _mm_setzero_si128();
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m128i packed = _mm_packus_epi16(low, high);
    const __m128i alpha = _mm_srli_epi32(packed, 24);
    const __m128i keep = _mm_cmpeq_epi32(alpha, zero);
    if (_mm_movemask_epi8(keep) == 0xFFFF)
        return;
    auto* at = reinterpret_cast<__m128i*>(p);
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && AllLanes(alpha, _mm_set1_epi32(255)))
    {
        _mm_storeu_si128(at, packed);
        return;
    }
    const __m128i d = _mm_loadu_si128(at);
    const __m128i aLow = AlphaLanes(low);
    const __m128i aHigh = AlphaLanes(high);
    const __m128i dLow = _mm_unpacklo_epi8(d, zero);
    const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
    __m128i outLow;
    __m128i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m128i all255 = _mm_set1_epi16(255);
        outLow = _mm_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm_sub_epi16(all255, aLow)));
        outHigh = _mm_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm_sub_epi16(all255, aHigh)));
    }
    const __m128i out =
        _mm_or_si128(_mm_packus_epi16(outLow, outHigh), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out)));
}

} // namespace Tesk::LanesSse2
