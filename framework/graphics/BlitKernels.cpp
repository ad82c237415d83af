#include "BlitKernels.h"

#include "BlitKernelsAvx2.h"
#include "BlitKernelsAvx512.h"
#include "SimdLevel.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>

namespace Tesk::BlitKernels
{

using Platform::ActiveSimdLevel;
using Platform::SimdLevel;

namespace
{

// ---- One pixel, in the packed integer form of the formulas (tails and fallbacks). ----

inline std::uint32_t PackedBlend(std::uint32_t s, std::uint32_t d, std::uint32_t w)
{
    const std::uint32_t rb = ((((d & 0xFF00FF) * (256 - w)) >> 8) + (((s & 0xFF00FF) * w) >> 8)) & 0xFF00FF;
    const std::uint32_t g = ((((d & 0xFF00) * (256 - w)) >> 8) + (((s & 0xFF00) * w) >> 8)) & 0xFF00;
    return rb | g;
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

inline std::uint32_t GreyPixel(std::uint32_t s, std::uint32_t d, std::uint32_t w, std::uint32_t k)
{
    const std::uint32_t rb =
        (((((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) * w) >> 8) + (((d & 0xFF00FF) * (256 - w)) >> 8)) &
        0xFF00FF;
    const std::uint32_t g = ((((s & 0xFF00) * w * k) >> 16) + (((d & 0xFF00) * (256 - w)) >> 8)) & 0xFF00;
    return rb | g;
}

inline std::uint32_t TintPixel(std::uint32_t s, std::uint32_t d, std::uint32_t w, std::uint32_t cr,
                               std::uint32_t cg, std::uint32_t cb)
{
    const std::uint32_t r =
        ((((((s & 0xFF0000) * w) >> 8) * cr) >> 8) + (((d & 0xFF0000) * (256 - w)) >> 8)) & 0xFF0000;
    const std::uint32_t g = ((((s & 0xFF00) * w * cg) >> 16) + (((d & 0xFF00) * (256 - w)) >> 8)) & 0xFF00;
    const std::uint32_t b = ((((s & 0xFF) * w * cb) >> 16) + (((d & 0xFF) * (256 - w)) >> 8)) & 0xFF;
    return r | g | b;
}

inline std::uint32_t Channel(std::uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

inline std::uint32_t Saturate(std::uint32_t v)
{
    return v > 255 ? 255 : v;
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

inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t ar, std::uint32_t ag, std::uint32_t ab)
{
    return (d & 0xFF000000) | (Saturate(Channel(d, 16) + ar) << 16) | (Saturate(Channel(d, 8) + ag) << 8) |
           Saturate(Channel(d, 0) + ab);
}

inline std::uint32_t MultiplyPixel(std::uint32_t d, std::uint32_t ar, std::uint32_t ag, std::uint32_t ab)
{
    return (d & 0xFF000000) | (((ar * Channel(d, 16)) / 256) << 16) | (((ag * Channel(d, 8)) / 256) << 8) |
           ((ab * Channel(d, 0)) / 256);
}

void BlendOverGreyScalar(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t k,
                         std::uint32_t ca)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t m = ((s >> 24) * ca) / 255;
        if (m == 0)
            continue;
        std::uint32_t oa;
        std::uint32_t w;
        OverRule(dst[i] >> 24, m, oa, w);
        dst[i] = GreyPixel(s, dst[i], w, k) | (oa << 24);
    }
}

void BlendOverTintScalar(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t cr,
                         std::uint32_t cg, std::uint32_t cb, std::uint32_t ca)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t m = ((s >> 24) * ca) / 255;
        if (m == 0)
            continue;
        std::uint32_t oa;
        std::uint32_t w;
        OverRule(dst[i] >> 24, m, oa, w);
        dst[i] = TintPixel(s, dst[i], w, cr, cg, cb) | (oa << 24);
    }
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

inline __m128i BlueMask()
{
    return _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
}

inline __m128i RedMask()
{
    return _mm_set_epi16(0, -1, 0, 0, 0, -1, 0, 0);
}

inline __m128i RedGreenMask()
{
    return _mm_set_epi16(0, -1, -1, 0, 0, -1, -1, 0);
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

// P(S, D, w): red and green floor((d (256 - w) + s w) / 256), blue the sum of the two floors,
// which is floor((d (256 - w) + 256 floor(s w / 256)) / 256): s w with its low byte cleared.
inline __m128i Blend16(__m128i s, __m128i d, __m128i w)
{
    const __m128i t1 = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
    const short keepHigh = static_cast<short>(0xFF00);
    const __m128i t2 =
        _mm_and_si128(_mm_mullo_epi16(s, w), _mm_set_epi16(-1, -1, -1, keepHigh, -1, -1, -1, keepHigh));
    return _mm_srli_epi16(_mm_add_epi16(t1, t2), 8);
}

// floor(x / 255) for any 16-bit x.
inline __m128i Div255(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// P(S, D, w) for one pixel per 32-bit lane (alpha byte 0), in 16-bit lanes without unpacking:
// blue and red in one pair, green in another; w2 holds the weight w (0..255) in both halves of
// each lane. No product or sum passes 16 bits. Blue clears the low byte of s w, as Blend16 does.
inline __m128i PackedBlend4(__m128i s, __m128i d, __m128i w2)
{
    const __m128i low = _mm_set1_epi32(0xFF00FF);
    const __m128i iw2 = _mm_sub_epi16(_mm_set1_epi16(256), w2);
    const __m128i t1 = _mm_mullo_epi16(_mm_and_si128(d, low), iw2);
    const __m128i t2 = _mm_and_si128(_mm_mullo_epi16(_mm_and_si128(s, low), w2),
                                     _mm_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    const __m128i rb = _mm_srli_epi16(_mm_add_epi16(t1, t2), 8);
    // Green with the alpha beside it in the upper lane, whose sum the mask drops.
    const __m128i g1 = _mm_mullo_epi16(_mm_srli_epi16(d, 8), iw2);
    const __m128i g2 = _mm_mullo_epi16(_mm_srli_epi16(s, 8), w2);
    return _mm_or_si128(rb, _mm_and_si128(_mm_add_epi16(g1, g2), _mm_set1_epi32(0xFF00)));
}

// The alphas of eight pixels in 16-bit lanes, in pixel order.
inline __m128i Alphas8(__m128i p0, __m128i p1)
{
    return _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
}

// Untinted normal blend of eight pixels into a destination with alpha, P(S, D, w) | oa << 24 with
// oa = da + (255 - da) sa / 255 and w = 255 sa / oa, given the alphas in 16-bit lanes. The quotient
// is exact for every pair: a transparent source gives w = 0 and oa = da, the destination
// unchanged. Where every lane has an opaque or transparent source or an opaque destination the
// quotient is sa, and the caller may say so (divide false). The quotient is at most 255 and,
// unless whole, at least 1 / oa from the next integer, far more than the single-precision rounding
// error, so truncating the float quotient gives the floor exactly.
inline void BlendOver8(__m128i s0, __m128i s1, __m128i sa, __m128i da, bool divide, __m128i& d0, __m128i& d1)
{
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i zero = _mm_setzero_si128();
    const __m128i oa = _mm_add_epi16(da, Div255(_mm_mullo_epi16(_mm_sub_epi16(c255, da), sa)));
    __m128i w = sa;
    if (divide)
    {
        const __m128i numerator = _mm_mullo_epi16(sa, c255);
        const __m128i denominator = _mm_max_epi16(oa, _mm_set1_epi16(1));
        const __m128i lo =
            _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(numerator, zero)),
                                        _mm_cvtepi32_ps(_mm_unpacklo_epi16(denominator, zero))));
        const __m128i hi =
            _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(numerator, zero)),
                                        _mm_cvtepi32_ps(_mm_unpackhi_epi16(denominator, zero))));
        w = _mm_packs_epi32(lo, hi);
    }
    const __m128i alpha = _mm_slli_epi16(oa, 8);
    d0 = _mm_or_si128(PackedBlend4(s0, d0, _mm_unpacklo_epi16(w, w)), _mm_unpacklo_epi16(zero, alpha));
    d1 = _mm_or_si128(PackedBlend4(s1, d1, _mm_unpackhi_epi16(w, w)), _mm_unpackhi_epi16(zero, alpha));
}

// Eight pixels of any source into a destination with alpha, given the source pixels; an opaque
// destination (the common case) takes its alphas as the weights. Groups of hard-edged sources
// (alphas 0 and 255 only) skip the quotient where sources may be such (kHardEdges); within a run
// of sources in between the test would only cost.
template <bool kHardEdges> inline void BlendStep8(__m128i s0, __m128i s1, std::uint32_t* dst)
{
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i sa = Alphas8(s0, s1);
    __m128i d0 = Load(dst);
    __m128i d1 = Load(dst + 4);
    const __m128i da = Alphas8(d0, d1);
    const __m128i dOpaque = _mm_cmpeq_epi16(da, c255);
    if (_mm_movemask_epi8(dOpaque) == 0xFFFF)
    {
        d0 = _mm_or_si128(PackedBlend4(s0, d0, _mm_unpacklo_epi16(sa, sa)), AlphaMask32());
        d1 = _mm_or_si128(PackedBlend4(s1, d1, _mm_unpackhi_epi16(sa, sa)), AlphaMask32());
    }
    else
    {
        bool divide = true;
        if constexpr (kHardEdges)
        {
            const __m128i hard =
                _mm_or_si128(_mm_cmpeq_epi16(sa, c255), _mm_cmpeq_epi16(sa, _mm_setzero_si128()));
            divide = _mm_movemask_epi8(_mm_or_si128(hard, dOpaque)) != 0xFFFF;
        }
        BlendOver8(s0, s1, sa, da, divide, d0, d1);
    }
    Store(dst, d0);
    Store(dst + 4, d1);
}

// An opaque source pixel has oa = 255 and w = 255: red and green become floor((d + 255 s) / 256),
// which is s less one where d < s, and blue floor(255 s / 256), which is the same with d read as 0.
// Per byte that is min(s, max(d', s - 1)) with d' the destination less its blue, s - 1 saturating;
// the alpha byte, left at 255 in s - 1, stays 255.
inline __m128i OpaqueOver4(__m128i s, __m128i d)
{
    const __m128i noBlue = _mm_and_si128(d, _mm_set1_epi32(static_cast<int>(0xFFFFFF00u)));
    const __m128i lower = _mm_subs_epu8(s, _mm_set1_epi32(0x010101));
    return _mm_min_epu8(s, _mm_max_epu8(noBlue, lower));
}

// The translucent-over-translucent rule for four pixels in 32-bit lanes (sa and da 0..255):
// oa = da + (255 - da) sa / 255 and w = 255 sa / oa, the float quotient truncated to the exact
// floor as in BlendOver8.
inline void OverRule4(__m128i sa, __m128i da, __m128i& oa, __m128i& w)
{
    const __m128i c255 = _mm_set1_epi32(255);
    oa = _mm_add_epi32(da, Div255(_mm_mullo_epi16(_mm_sub_epi32(c255, da), sa)));
    const __m128 numerator = _mm_cvtepi32_ps(_mm_mullo_epi16(sa, c255));
    const __m128 denominator = _mm_max_ps(_mm_cvtepi32_ps(oa), _mm_set1_ps(1.0f));
    w = _mm_cvttps_epi32(_mm_div_ps(numerator, denominator));
}

// Tinted channel of the any-tint path for weight w and colour c per lane, given iw = 256 - w and
// wc = w * c: red and green floor((s w c / 256 + y) / 256), blue floor(s w c / 65536) +
// floor(y / 256), y = d (256 - w). With s w c = hi * 65536 + lo, red and green are
// hi + floor((lo / 256 + y) / 256); blue is the same with lo left out.
inline __m128i Tint16(__m128i s, __m128i d, __m128i iw, __m128i wc)
{
    const __m128i y = _mm_mullo_epi16(d, iw);
    const __m128i lo = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(s, wc), 8), RedGreenMask());
    const __m128i hi = _mm_mulhi_epu16(s, wc);
    return _mm_add_epi16(hi, _mm_srli_epi16(_mm_add_epi16(lo, y), 8));
}

// Grey tint: red floor((floor(s k / 256) w + y) / 256), green as Tint16, blue
// floor(floor(s k / 256) w / 256) + floor(y / 256).
inline __m128i Grey16(__m128i s, __m128i d, __m128i w, __m128i k)
{
    const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i y = _mm_mullo_epi16(d, iw);
    const __m128i skw = _mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, k), 8), w);
    const __m128i red = _mm_srli_epi16(_mm_add_epi16(skw, y), 8);
    const __m128i blue = _mm_add_epi16(_mm_srli_epi16(skw, 8), _mm_srli_epi16(y, 8));
    const __m128i green = Tint16(s, d, iw, _mm_mullo_epi16(w, k));
    return Select(BlueMask(), blue, Select(RedMask(), red, green));
}

// Grey-tinted blend of four pixels into a destination with alpha: m = floor(sa ca / 255), oa and w
// by the translucent-over-translucent rule, the destination kept where m is 0.
inline __m128i GreyOver4(__m128i s, __m128i d, __m128i k16, __m128i ca32)
{
    const __m128i m = Div255(_mm_mullo_epi16(_mm_srli_epi32(s, 24), ca32));
    __m128i oa;
    __m128i w;
    OverRule4(m, _mm_srli_epi32(d, 24), oa, w);
    const __m128i weights = _mm_slli_epi32(w, 24);
    const __m128i lo = Grey16(Lo16(s), Lo16(d), AlphaLanes(Lo16(weights)), k16);
    const __m128i hi = Grey16(Hi16(s), Hi16(d), AlphaLanes(Hi16(weights)), k16);
    const __m128i blended =
        _mm_or_si128(_mm_andnot_si128(AlphaMask32(), _mm_packus_epi16(lo, hi)), _mm_slli_epi32(oa, 24));
    return Select(_mm_cmpeq_epi32(m, _mm_setzero_si128()), d, blended);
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

inline __m128i KeepDestAlpha(__m128i result, __m128i d)
{
    return Select(AlphaMask32(), d, result);
}

inline __m128i ColorLanes(int b, int g, int r)
{
    return _mm_set_epi16(0, static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 0,
                         static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
}

void BlendOverSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    // Eight pixels a step, tested once for an opaque or transparent source, as most are in a
    // sprite. A mixed step blends all eight, which costs less than branching per four.
    for (; i + 8 <= count; i += 8)
    {
        const __m128i s0 = Load(src + i);
        const __m128i s1 = Load(src + i + 4);
        if (AllAlphaOpaque(_mm_and_si128(s0, s1)))
        {
            Store(dst + i, OpaqueOver4(s0, Load(dst + i)));
            Store(dst + i + 4, OpaqueOver4(s1, Load(dst + i + 4)));
            continue;
        }
        if (AllAlphaZero(_mm_or_si128(s0, s1)))
            continue;
        BlendStep8<true>(s0, s1, dst + i);
    }
    if (i < count)
    {
        // The last few through copies padded with transparent source pixels, whose results are
        // dropped: one vector step costs less than a division per pixel.
        const int rest = count - i;
        std::uint32_t s[8] = {};
        std::uint32_t d[8] = {};
        std::copy_n(src + i, rest, s);
        std::copy_n(dst + i, rest, d);
        BlendStep8<true>(Load(s), Load(s + 4), d);
        std::copy_n(d, rest, dst + i);
    }
}

// A run of sources between transparent and opaque, in whole steps of eight from the start while
// they fit in the row: no test of the source.
void BlendBetweenSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        BlendStep8<false>(Load(src + i), Load(src + i + 4), dst + i);
    if (i < count)
        BlendOverSse2(src + i, dst + i, count - i);
}

void BlendOverOnPath(SimdLevel path, const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int done = 0;
    switch (path)
    {
    case SimdLevel::Avx512:
        done = BlitKernelsAvx512::BlendOver(src, dst, count);
        break;
    case SimdLevel::Avx2:
        BlitKernelsAvx2::BlendOver(src, dst, count);
        return;
    case SimdLevel::Sse4:
    case SimdLevel::Sse2:
        break;
    }
    BlendOverSse2(src + done, dst + done, count - done);
}

} // namespace

void BlendOverOpaque(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i sLo = Lo16(s);
        const __m128i sHi = Hi16(s);
        const __m128i lo = Blend16(sLo, Lo16(d), AlphaLanes(sLo));
        const __m128i hi = Blend16(sHi, Hi16(d), AlphaLanes(sHi));
        Store(dst + i, _mm_or_si128(_mm_packus_epi16(lo, hi), AlphaMask32()));
    }
    for (; i < count; ++i)
        dst[i] = PackedBlend(src[i], dst[i], src[i] >> 24) | 0xFF000000u;
}

void BlendOverOpaqueSource(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Store(dst + i, OpaqueOver4(Load(src + i), Load(dst + i)));
        Store(dst + i + 4, OpaqueOver4(Load(src + i + 4), Load(dst + i + 4)));
    }
    for (; i + 4 <= count; i += 4)
        Store(dst + i, OpaqueOver4(Load(src + i), Load(dst + i)));
    for (; i < count; ++i)
    {
        const __m128i one = OpaqueOver4(_mm_cvtsi32_si128(static_cast<int>(src[i])),
                                        _mm_cvtsi32_si128(static_cast<int>(dst[i])));
        dst[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(one));
    }
}

bool BlendOverReadsRuns()
{
    return ActiveSimdLevel() < SimdLevel::Avx2;
}

void BlendOverRuns(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* runs, int count)
{
    const SimdLevel path = ActiveSimdLevel();
    if (path >= SimdLevel::Avx2)
    {
        BlendOverOnPath(path, src, dst, count);
        return;
    }
    int i = 0;
    while (i < count)
    {
        const int end = std::min(count, i + std::max<int>(runs[i], 1));
        const std::uint32_t alpha = src[i] >> 24;
        if (alpha == 255)
        {
            BlendOverOpaqueSource(src + i, dst + i, end - i);
            i = end;
        }
        else if (alpha == 0)
        {
            i = end;
        }
        else
        {
            // Exact for any source, so its steps may pass the run's end.
            const int length = std::min(count - i, (end - i + 7) / 8 * 8);
            BlendBetweenSse2(src + i, dst + i, length);
            i += length;
        }
    }
}

void BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    BlendOverOnPath(ActiveSimdLevel(), src, dst, count);
}

void BlendOverRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                   std::ptrdiff_t dstStride, int width, int height)
{
    const SimdLevel path = ActiveSimdLevel();
    // The AVX2 form keeps its constants and asks for the rows ahead within its own steps.
    if (path == SimdLevel::Avx2)
    {
        BlitKernelsAvx2::BlendOverRows(src, srcStride, dst, dstStride, width, height);
        return;
    }
    for (int row = 0; row < height; ++row)
    {
        std::uint32_t* d = dst + row * dstStride;
        if (row + 1 < height)
            PrefetchRow(d + dstStride, width);
        BlendOverOnPath(path, src + row * srcStride, d, width);
    }
}

namespace
{

void BlendOverGreySse2(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
{
    const __m128i k16 = _mm_set1_epi16(static_cast<short>(k));
    const __m128i ca16 = _mm_set1_epi16(static_cast<short>(ca));
    const __m128i ca32 = _mm_set1_epi32(ca);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i sLo = Lo16(s);
        const __m128i sHi = Hi16(s);
        __m128i lo;
        __m128i hi;
        if (AllAlphaOpaque(_mm_and_si128(s, d)))
        {
            // Opaque over opaque: every weight is ca.
            lo = Grey16(sLo, Lo16(d), ca16, k16);
            hi = Grey16(sHi, Hi16(d), ca16, k16);
        }
        else if (AllAlphaZero(s))
        {
            continue;
        }
        else if (!AllAlphaOpaque(d))
        {
            Store(dst + i, GreyOver4(s, d, k16, ca32));
            continue;
        }
        else
        {
            // Over an opaque destination the weight is m, and m = 0 leaves the pixel as it is.
            lo = Grey16(sLo, Lo16(d), Div255(_mm_mullo_epi16(AlphaLanes(sLo), ca16)), k16);
            hi = Grey16(sHi, Hi16(d), Div255(_mm_mullo_epi16(AlphaLanes(sHi), ca16)), k16);
        }
        Store(dst + i, _mm_or_si128(_mm_packus_epi16(lo, hi), AlphaMask32()));
    }
    BlendOverGreyScalar(src + i, dst + i, count - i, static_cast<std::uint32_t>(k),
                        static_cast<std::uint32_t>(ca));
}

} // namespace

void BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
{
    const int done =
        ActiveSimdLevel() >= SimdLevel::Avx2 ? BlitKernelsAvx2::BlendOverGrey(src, dst, count, k, ca) : 0;
    BlendOverGreySse2(src + done, dst + done, count - done, k, ca);
}

void BlendOverTint(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb, int ca)
{
    const __m128i c16 = ColorLanes(cb, cg, cr);
    const __m128i ca16 = _mm_set1_epi16(static_cast<short>(ca));
    const __m128i c256 = _mm_set1_epi16(256);
    // Opaque source pixels over an opaque destination all have the weight ca.
    const __m128i opaqueIw = _mm_sub_epi16(c256, ca16);
    const __m128i opaqueWc = _mm_mullo_epi16(ca16, c16);
    const auto opaqueGroup = [&](__m128i s, __m128i d) {
        return _mm_or_si128(_mm_packus_epi16(Tint16(Lo16(s), Lo16(d), opaqueIw, opaqueWc),
                                             Tint16(Hi16(s), Hi16(d), opaqueIw, opaqueWc)),
                            AlphaMask32());
    };
    const auto group = [&](int at) {
        const __m128i s = Load(src + at);
        const __m128i d = Load(dst + at);
        if (AllAlphaOpaque(_mm_and_si128(s, d)))
        {
            Store(dst + at, opaqueGroup(s, d));
            return;
        }
        if (AllAlphaZero(s))
            return;
        if (!AllAlphaOpaque(d))
        {
            BlendOverTintScalar(src + at, dst + at, 4, static_cast<std::uint32_t>(cr),
                                static_cast<std::uint32_t>(cg), static_cast<std::uint32_t>(cb),
                                static_cast<std::uint32_t>(ca));
        }
        else
        {
            const __m128i sLo = Lo16(s);
            const __m128i sHi = Hi16(s);
            const __m128i wLo = Div255(_mm_mullo_epi16(AlphaLanes(sLo), ca16));
            const __m128i wHi = Div255(_mm_mullo_epi16(AlphaLanes(sHi), ca16));
            const __m128i lo = Tint16(sLo, Lo16(d), _mm_sub_epi16(c256, wLo), _mm_mullo_epi16(wLo, c16));
            const __m128i hi = Tint16(sHi, Hi16(d), _mm_sub_epi16(c256, wHi), _mm_mullo_epi16(wHi, c16));
            Store(dst + at, _mm_or_si128(_mm_packus_epi16(lo, hi), AlphaMask32()));
        }
    };
    int i = 0;
    // Eight pixels a step when all are opaque over opaque, the common case inside a sprite.
    for (; i + 8 <= count; i += 8)
    {
        const __m128i s0 = Load(src + i);
        const __m128i s1 = Load(src + i + 4);
        const __m128i d0 = Load(dst + i);
        const __m128i d1 = Load(dst + i + 4);
        if (AllAlphaOpaque(_mm_and_si128(_mm_and_si128(s0, d0), _mm_and_si128(s1, d1))))
        {
            Store(dst + i, opaqueGroup(s0, d0));
            Store(dst + i + 4, opaqueGroup(s1, d1));
        }
        else
        {
            group(i);
            group(i + 4);
        }
    }
    for (; i + 4 <= count; i += 4)
        group(i);
    BlendOverTintScalar(src + i, dst + i, count - i, static_cast<std::uint32_t>(cr),
                        static_cast<std::uint32_t>(cg), static_cast<std::uint32_t>(cb),
                        static_cast<std::uint32_t>(ca));
}

void AdditiveAmounts(const std::uint32_t* src, std::uint32_t* out, int count)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i sLo = Lo16(s);
        const __m128i sHi = Hi16(s);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(sLo, AlphaLanes(sLo)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(sHi, AlphaLanes(sHi)), 8);
        Store(out + i, _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
    for (; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t sa = s >> 24;
        out[i] = ((Channel(s, 16) * sa) / 256) << 16 | ((Channel(s, 8) * sa) / 256) << 8 |
                 (Channel(s, 0) * sa) / 256;
    }
}

void AddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        if (AllAlphaZero(s))
            continue;
        const __m128i sLo = Lo16(s);
        const __m128i sHi = Hi16(s);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(sLo, AlphaLanes(sLo)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(sHi, AlphaLanes(sHi)), 8);
        const __m128i amount = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
        Store(dst + i, _mm_adds_epu8(Load(dst + i), amount));
    }
    for (; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t sa = s >> 24;
        dst[i] = AddPixel(dst[i], (Channel(s, 16) * sa) / 256, (Channel(s, 8) * sa) / 256,
                          (Channel(s, 0) * sa) / 256);
    }
}

void AddAmounts(const std::uint32_t* amounts, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Store(dst + i, _mm_adds_epu8(Load(dst + i), Load(amounts + i)));
        Store(dst + i + 4, _mm_adds_epu8(Load(dst + i + 4), Load(amounts + i + 4)));
    }
    for (; i < count; ++i)
        dst[i] = AddPixel(dst[i], Channel(amounts[i], 16), Channel(amounts[i], 8), Channel(amounts[i], 0));
}

void Add(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    // Whole 16-byte destination blocks from here on.
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i)
        dst[i] = AddPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a0 = _mm_and_si128(Load(src + i), rgb);
        const __m128i a1 = _mm_and_si128(Load(src + i + 4), rgb);
        // Black adds nothing; skipping it spares the destination's memory traffic.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(a0, a1), _mm_setzero_si128())) == 0xFFFF)
            continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_store_si128(d, _mm_adds_epu8(_mm_load_si128(d), a0));
        _mm_store_si128(d + 1, _mm_adds_epu8(_mm_load_si128(d + 1), a1));
    }
    for (; i < count; ++i)
        dst[i] = AddPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
}

void AddTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        if (AllAlphaZero(s))
            continue;
        const __m128i amount =
            _mm_packus_epi16(TintAmountAlpha16(Lo16(s), k16), TintAmountAlpha16(Hi16(s), k16));
        Store(dst + i, _mm_adds_epu8(Load(dst + i), amount));
    }
    for (; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmountsAlpha(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                         static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = AddPixel(dst[i], ar, ag, ab);
    }
}

void AddTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(s), k16), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(s), k16), 8);
        Store(dst + i, _mm_adds_epu8(Load(dst + i), _mm_packus_epi16(lo, hi)));
    }
    for (; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmounts(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                    static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = AddPixel(dst[i], ar, ag, ab);
    }
}

void MultiplyAlpha(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i sLo = Lo16(s);
        const __m128i sHi = Hi16(s);
        const __m128i aLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, AlphaLanes(sLo)), 8);
        const __m128i aHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, AlphaLanes(sHi)), 8);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(aLo, Lo16(d)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(aHi, Hi16(d)), 8);
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    for (; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t sa = s >> 24;
        dst[i] = MultiplyPixel(dst[i], (Channel(s, 16) * sa) / 256, (Channel(s, 8) * sa) / 256,
                               (Channel(s, 0) * sa) / 256);
    }
}

void Multiply(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(s), Lo16(d)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(s), Hi16(d)), 8);
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    for (; i < count; ++i)
        dst[i] = MultiplyPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
}

void MultiplyTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(TintAmountAlpha16(Lo16(s), k16), Lo16(d)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(TintAmountAlpha16(Hi16(s), k16), Hi16(d)), 8);
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    for (; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmountsAlpha(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                         static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = MultiplyPixel(dst[i], ar, ag, ab);
    }
}

void MultiplyTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i aLo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(s), k16), 8);
        const __m128i aHi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(s), k16), 8);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(aLo, Lo16(d)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(aHi, Hi16(d)), 8);
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    for (; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmounts(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                    static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = MultiplyPixel(dst[i], ar, ag, ab);
    }
}

} // namespace Tesk::BlitKernels
