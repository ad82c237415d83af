#pragma once
// The pieces the blit row kernels share: one pixel in the packed integer form of the formulas
// (the plain forms and the tails), and the SSE2 lanes. Pixels are 0xAARRGGBB words.

#include <cstdint>
#include <emmintrin.h>

namespace Tesk::BlitKernels::Lanes
{

inline std::uint32_t Channel(std::uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// Translucent over translucent: out alpha and blend weight for an effective alpha m (1..255).
inline void OverRule(std::uint32_t da, std::uint32_t m, std::uint32_t& oa, std::uint32_t& w)
{
    if (da == 255)
    {
        oa = 255;
        w = m;
        return;
    }
    oa = da + ((255 - da) * m) / 255;
    w = (255 * m) / oa;
}

// Tinted additive amounts of one pixel (red, green, blue), with or without the source alpha.
inline void TintAmountsAlpha(std::uint32_t s, std::uint32_t kr, std::uint32_t kg, std::uint32_t kb,
                             std::uint32_t& ar, std::uint32_t& ag, std::uint32_t& ab)
{
    const std::uint32_t sa = s >> 24;
    ar = (Channel(s, 16) * kr * sa) / 65536;
    ag = (Channel(s, 8) * kg * sa) / 65536;
    ab = (((Channel(s, 0) * kb) / 256) * sa) / 256;
}

inline void TintAmounts(std::uint32_t s, std::uint32_t kr, std::uint32_t kg, std::uint32_t kb,
                        std::uint32_t& ar, std::uint32_t& ag, std::uint32_t& ab)
{
    ar = (Channel(s, 16) * kr) / 256;
    ag = (Channel(s, 8) * kg) / 256;
    ab = (Channel(s, 0) * kb) / 256;
}

// Untinted amounts of one pixel: each colour channel times the pixel's own alpha, / 256.
inline void OwnAlphaAmounts(std::uint32_t s, std::uint32_t& ar, std::uint32_t& ag, std::uint32_t& ab)
{
    const std::uint32_t sa = s >> 24;
    TintAmounts(s, sa, sa, sa, ar, ag, ab);
}

// ---- SSE2: four pixels at a time, two per register in 16-bit lanes (B, G, R, A, B, G, R, A). ----

inline __m128i Load(const std::uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(std::uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Lo16(__m128i v)
{
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

inline __m128i Hi16(__m128i v)
{
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

inline __m128i AlphaLanes(__m128i px)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i AlphaMask32()
{
    return _mm_set1_epi32(static_cast<int>(0xFF000000u));
}

inline bool AllAlphaZero(__m128i s)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, AlphaMask32()), _mm_setzero_si128())) == 0xFFFF;
}

inline bool AllAlphaOpaque(__m128i d)
{
    const __m128i mask = AlphaMask32();
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, mask), mask)) == 0xFFFF;
}

// floor(a b / 256) in each 16-bit lane, for products below 65536.
inline __m128i MulShift8(__m128i a, __m128i b)
{
    return _mm_srli_epi16(_mm_mullo_epi16(a, b), 8);
}

// OwnAlphaAmounts on the 16-bit lanes of two pixels (the alpha lane takes alpha squared / 256).
inline __m128i OwnAlphaAmounts16(__m128i s)
{
    return MulShift8(s, AlphaLanes(s));
}

// floor(x / 255) for any 16-bit x.
inline __m128i Div255(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Tinted additive amounts with the source alpha: red and green floor(s k sa / 65536), blue
// floor(floor(s k / 256) sa / 256), which is the same high half once the low byte of s k is cleared.
inline __m128i TintAmountAlpha16(__m128i s, __m128i k)
{
    const __m128i keep =
        _mm_set_epi16(-1, -1, -1, static_cast<short>(0xFF00), -1, -1, -1, static_cast<short>(0xFF00));
    const __m128i sk = _mm_and_si128(_mm_mullo_epi16(s, k), keep);
    return _mm_mulhi_epu16(sk, AlphaLanes(s));
}

inline __m128i ColorLanes(int b, int g, int r)
{
    return _mm_set_epi16(0, static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 0,
                         static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
}

} // namespace Tesk::BlitKernels::Lanes
