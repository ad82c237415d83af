#include "BlendOver.h"

// Before any other include of the intrinsics, which would keep its warnings from being silenced.
#include "Avx512Intrinsics.h"

#include "BlitKernels.h"
#include "BlitLanes.h"
#include "BlitLanesAvx2.h"
#include "SimdForms.h"

#include <algorithm>

namespace Tesk::BlitKernels
{

using namespace Lanes;

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))
#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

// ---- Plain: one pixel in the packed integer form of the formula. ----

inline std::uint32_t PackedBlend(std::uint32_t s, std::uint32_t d, std::uint32_t w)
{
    const std::uint32_t rb = ((((d & 0xFF00FF) * (256 - w)) >> 8) + (((s & 0xFF00FF) * w) >> 8)) & 0xFF00FF;
    const std::uint32_t g = ((((d & 0xFF00) * (256 - w)) >> 8) + (((s & 0xFF00) * w) >> 8)) & 0xFF00;
    return rb | g;
}

// ---- SSE2 ----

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

// ---- AVX2: eight pixels a step, one per 32-bit lane. ----

// A value the compiler must keep in a register: left to itself it builds the blend's constants
// again on every pass through a blending branch.
TESK_AVX2 inline __m256i Held(__m256i v)
{
    __asm__("" : "+x"(v));
    return v;
}

// The constants of the untinted blend, built once a row.
struct Constants
{
    TESK_AVX2 Constants()
        : alpha(Held(_mm256_set1_epi32(static_cast<int>(0xFF000000u)))),
          low(Held(_mm256_set1_epi32(0xFF00FF))),
          noBlue(Held(_mm256_set1_epi32(static_cast<int>(0xFFFFFF00u)))),
          green(Held(_mm256_set1_epi32(0xFF00))), full(Held(_mm256_set1_epi16(256))),
          ones(Held(_mm256_set1_epi32(0x010101))), c255(Held(_mm256_set1_epi32(255))),
          div255(Held(_mm256_set1_epi16(static_cast<short>(0x8081)))),
          alphaPairs(Held(_mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1,
                                           3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1))),
          lowPairs(Held(_mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0, -1, 0,
                                         -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1)))
    {
    }

    __m256i alpha;
    __m256i low;
    __m256i noBlue;
    __m256i green;
    __m256i full;
    __m256i ones;
    __m256i c255;
    __m256i div255;
    // Spread byte 3, or byte 0, of each pixel over both 16-bit halves of its lane.
    __m256i alphaPairs;
    __m256i lowPairs;
};

// P(S, D, w) for one pixel per 32-bit lane (alpha byte 0), in 16-bit lanes: blue and red in one
// pair, green in another (beside the alpha, which the mask drops); w2 holds the weight w (0..255)
// in both halves of each lane. Red and green are floor((d (256 - w) + s w) / 256), blue the sum
// of the two floors, which is the same with the low byte of s w cleared. No product or sum
// passes 16 bits.
TESK_AVX2 inline __m256i PackedBlend(__m256i s, __m256i d, __m256i w2, const Constants& k)
{
    const __m256i iw2 = _mm256_sub_epi16(k.full, w2);
    const __m256i t1 = _mm256_mullo_epi16(_mm256_and_si256(d, k.low), iw2);
    const __m256i t2 = _mm256_and_si256(_mm256_mullo_epi16(_mm256_and_si256(s, k.low), w2), k.noBlue);
    const __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(t1, t2), 8);
    const __m256i g1 = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), iw2);
    const __m256i g2 = _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), w2);
    return _mm256_or_si256(rb, _mm256_and_si256(_mm256_add_epi16(g1, g2), k.green));
}

// An opaque source pixel: red and green s less one where d < s, blue s less one where s > 0, alpha
// 255 (the SSE2 form explains why).
TESK_AVX2 inline __m256i OpaqueOver8(__m256i s, __m256i d, const Constants& k)
{
    const __m256i lower = _mm256_subs_epu8(s, k.ones);
    return _mm256_min_epu8(s, _mm256_max_epu8(_mm256_and_si256(d, k.noBlue), lower));
}

// Into a destination with alpha: oa = da + (255 - da) sa / 255 and w = 255 sa / oa, as
// the SSE2 form: the float quotient truncates to the exact floor. A transparent source
// pixel gives w = 0 and oa = da, the destination as it was; over a transparent destination that
// is 0 / 0, whose truncation 0x80000000 has the low byte 0 that the weight is taken from. The
// quotient is taken for every group: a test for groups that need none costs about as much.
TESK_AVX2 inline __m256i BlendOver8(__m256i s, __m256i d, const Constants& k)
{
    const __m256i sa = _mm256_srli_epi32(s, 24);
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i oa = OverAlpha(sa, da, k.c255, k.div255);
    const __m256 numerator = _mm256_cvtepi32_ps(_mm256_mullo_epi16(sa, k.c255));
    const __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(numerator, _mm256_cvtepi32_ps(oa)));
    return _mm256_or_si256(PackedBlend(s, d, _mm256_shuffle_epi8(w, k.lowPairs), k),
                           _mm256_slli_epi32(oa, 24));
}

// Over opaque pixels the weight is the source alpha and a transparent source keeps the pixel as
// it is.
TESK_AVX2 inline __m256i OverOpaque8(__m256i s, __m256i d, const Constants& k)
{
    return _mm256_or_si256(PackedBlend(s, d, _mm256_shuffle_epi8(s, k.alphaPairs), k), k.alpha);
}

// Eight pixels of any source over destinations not known to be opaque, where the quotient's rule
// holds for all: a transparent group leaves the destination untouched. Testing the destination
// again here costs more than it spares.
TESK_AVX2 inline void BlendGroup8(__m256i s, __m256i d, __m256i* out, const Constants& k)
{
    if (_mm256_testz_si256(s, k.alpha))
        return;
    _mm256_storeu_si256(out, _mm256_testc_si256(s, k.alpha) ? OpaqueOver8(s, d, k) : BlendOver8(s, d, k));
}

// One row, blended whole. A row of eight pixels or more that is not whole groups ends with its
// last eight, read before any of the row is written: that group overlaps the one before it and
// gives its pixels again as they were given, with no masked store (slow on many AVX2
// processors). A shorter row is one masked step, the pixels left out read as transparent source
// pixels. The row drawn next, `ahead` pixels on (0 for none), is asked for a line a step where
// this row is drawn.
TESK_AVX2 __attribute__((always_inline)) inline void BlendOverRow(const std::uint32_t* src,
                                                                  std::uint32_t* dst, int count,
                                                                  std::ptrdiff_t ahead, const Constants& k)
{
    __builtin_prefetch(dst + ahead + count - 1, 1);
    const bool overlap = count > 8 && count % 8 != 0;
    const __m256i tailSource = overlap ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8))
                                       : _mm256_setzero_si256();
    const __m256i tailTarget = overlap ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + count - 8))
                                       : _mm256_setzero_si256();
    int i = 0;
    // Sixteen pixels a step with one test for the two groups where both sources are transparent
    // or both opaque, as most are in a sprite, and again where both destinations are opaque: a
    // test per group costs more at the edges, where the classes change from step to step.
    for (; i + 16 <= count; i += 16)
    {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
        if (_mm256_testz_si256(_mm256_or_si256(s0, s1), k.alpha))
            continue;
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        __builtin_prefetch(dst + i + ahead, 1);
        const __m256i d0 = _mm256_loadu_si256(out);
        const __m256i d1 = _mm256_loadu_si256(out + 1);
        if (_mm256_testc_si256(_mm256_and_si256(s0, s1), k.alpha))
        {
            _mm256_storeu_si256(out, OpaqueOver8(s0, d0, k));
            _mm256_storeu_si256(out + 1, OpaqueOver8(s1, d1, k));
        }
        else if (_mm256_testc_si256(_mm256_and_si256(d0, d1), k.alpha))
        {
            _mm256_storeu_si256(out, OverOpaque8(s0, d0, k));
            _mm256_storeu_si256(out + 1, OverOpaque8(s1, d1, k));
        }
        else
        {
            BlendGroup8(s0, d0, out, k);
            BlendGroup8(s1, d1, out + 1, k);
        }
    }
    if (i + 8 <= count)
    {
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(out);
        if (_mm256_testc_si256(d, k.alpha))
            _mm256_storeu_si256(out, OverOpaque8(s, d, k));
        else
            BlendGroup8(s, d, out, k);
        i += 8;
    }
    if (overlap)
        BlendGroup8(tailSource, tailTarget, reinterpret_cast<__m256i*>(dst + count - 8), k);
    else if (i < count)
    {
        const __m256i lanes =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, BlendOver8(s, d, k));
    }
}

TESK_AVX2 void BlendOverRowsAvx2(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                                 std::ptrdiff_t dstStride, int width, int height)
{
    // An empty row has no last pixel to ask for (nor, when empty, a picture to point into).
    if (width <= 0)
        return;
    const Constants k;
    for (int row = 0; row < height; ++row)
    {
        BlendOverRow(src + row * srcStride, dst + row * dstStride, width, row + 1 < height ? dstStride : 0,
                     k);
    }
}

// ---- AVX-512: sixteen pixels a step, one per 32-bit lane. ----

// P(S, D, w) for one pixel per 32-bit lane (alpha byte 0), in 16-bit lanes as the AVX2 form.
TESK_AVX512 inline __m512i PackedBlend(__m512i s, __m512i d, __m512i w)
{
    const __m512i low = _mm512_set1_epi32(0xFF00FF);
    const __m512i w2 = _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
    const __m512i iw2 = _mm512_sub_epi16(_mm512_set1_epi16(256), w2);
    const __m512i t1 = _mm512_mullo_epi16(_mm512_and_si512(d, low), iw2);
    const __m512i t2 = _mm512_mullo_epi16(_mm512_and_si512(s, low), w2);
    const __m512i joint = _mm512_srli_epi16(_mm512_add_epi16(t1, t2), 8);
    const __m512i apart = _mm512_add_epi16(_mm512_srli_epi16(t1, 8), _mm512_srli_epi16(t2, 8));
    // Blue, the low half of each pixel, is the sum of the two floors.
    const __m512i rb = _mm512_mask_blend_epi16(0x55555555, joint, apart);
    const __m512i g1 = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), iw2);
    const __m512i g2 = _mm512_mullo_epi16(_mm512_srli_epi16(s, 8), w2);
    // rb | (g1 + g2) & 0xFF00
    return _mm512_ternarylogic_epi32(rb, _mm512_add_epi16(g1, g2), _mm512_set1_epi32(0xFF00), 0xF8);
}

// The translucent-over-translucent rule as the SSE2 form: the float quotient truncates to the
// exact floor. Lanes with sa = 0 give w = 0.
TESK_AVX512 inline void OverRule16(__m512i sa, __m512i da, __m512i& oa, __m512i& w)
{
    const __m512i c255 = _mm512_set1_epi32(255);
    const __m512i product = _mm512_mullo_epi16(_mm512_sub_epi32(c255, da), sa);
    const __m512i div255 =
        _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
    oa = _mm512_add_epi32(da, div255);
    const __m512 numerator = _mm512_cvtepi32_ps(_mm512_mullo_epi16(sa, c255));
    const __m512 denominator = _mm512_max_ps(_mm512_cvtepi32_ps(oa), _mm512_set1_ps(1.0f));
    w = _mm512_cvttps_epi32(_mm512_div_ps(numerator, denominator));
}

// An opaque source pixel: red and green s less one where d < s, blue s less one where s > 0
// (the SSE2 form explains why).
TESK_AVX512 inline __m512i OpaqueOver16(__m512i s, __m512i d)
{
    const __m512i noBlue = _mm512_andnot_si512(_mm512_set1_epi32(0xFF), d);
    const __mmask64 lower = _mm512_cmpgt_epu8_mask(s, noBlue);
    return _mm512_or_si512(_mm512_mask_sub_epi8(s, lower, s, _mm512_set1_epi8(1)),
                           _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

TESK_AVX512 inline __m512i BlendOver16(__m512i s, __m512i d)
{
    const __m512i c255 = _mm512_set1_epi32(255);
    const __m512i sa = _mm512_srli_epi32(s, 24);
    const __m512i da = _mm512_srli_epi32(d, 24);
    // An opaque source or destination gives oa = 255 and w = sa: no division.
    const __mmask16 easy = _mm512_cmpeq_epi32_mask(sa, c255) | _mm512_cmpeq_epi32_mask(da, c255) |
                           _mm512_cmpeq_epi32_mask(sa, _mm512_setzero_si512());
    __m512i oa = c255;
    __m512i w = sa;
    if (easy != 0xFFFF)
        OverRule16(sa, da, oa, w);
    return _mm512_or_si512(PackedBlend(s, d, w), _mm512_slli_epi32(oa, 24));
}

// Whole groups of sixteen; returns how many pixels it did.
TESK_AVX512 int BlendOverGroups16(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512i s = _mm512_loadu_si512(src + i);
        // Pixels with alpha 0 leave the destination untouched; a group of them leaves it unread.
        const __mmask16 drawn = _mm512_test_epi32_mask(s, alpha);
        if (drawn == 0)
            continue;
        const __m512i d = _mm512_loadu_si512(dst + i);
        const bool opaque = _mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alpha), alpha) == 0xFFFF;
        _mm512_mask_storeu_epi32(dst + i, drawn, opaque ? OpaqueOver16(s, d) : BlendOver16(s, d));
    }
    return i;
}

} // namespace

void BlendOverPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        if ((s >> 24) == 0)
            continue;
        std::uint32_t oa;
        std::uint32_t w;
        OverRule(dst[i] >> 24, s >> 24, oa, w);
        dst[i] = PackedBlend(s, dst[i], w) | (oa << 24);
    }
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

void BlendOverAvx2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    BlendOverRowsAvx2(src, 0, dst, 0, count, 1);
}

void BlendOverAvx512(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const int done = BlendOverGroups16(src, dst, count);
    BlendOverSse2(src + done, dst + done, count - done);
}

void BlendOverOpaquePlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = PackedBlend(src[i], dst[i], src[i] >> 24) | 0xFF000000u;
}

namespace
{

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

// Row by row, asking for each next destination row ahead.
template <BlendOverForm Row>
void RowByRow(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
              std::ptrdiff_t dstStride, int width, int height)
{
    for (int row = 0; row < height; ++row)
    {
        std::uint32_t* d = dst + row * dstStride;
        if (row + 1 < height)
            PrefetchRow(d + dstStride, width);
        Row(src + row * srcStride, d, width);
    }
}

// The wider forms test a whole group in one step and gain nothing from the runs.
template <BlendOverForm Row>
void WithoutRuns(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t*, int count)
{
    Row(src, dst, count);
}

void BlendOverRunsSse2(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* runs, int count)
{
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

constexpr Platform::SimdForm<BlendOverForm> kRowForms[] = {TESK_SIMD_FORM(Sse2, BlendOverSse2),
                                                           TESK_SIMD_FORM(Avx2, BlendOverAvx2),
                                                           TESK_SIMD_FORM(Avx512, BlendOverAvx512)};
// The AVX2 form keeps its constants and asks for the rows ahead within its own steps.
constexpr Platform::SimdForm<BlendOverRowsForm> kRowsForms[] = {
    TESK_SIMD_FORM(Sse2, RowByRow<BlendOverSse2>), TESK_SIMD_FORM(Avx2, BlendOverRowsAvx2),
    TESK_SIMD_FORM(Avx512, RowByRow<BlendOverAvx512>)};
constexpr Platform::SimdForm<BlendOverRunsForm> kRunsForms[] = {
    TESK_SIMD_FORM(Sse2, BlendOverRunsSse2), TESK_SIMD_FORM(Avx2, WithoutRuns<BlendOverAvx2>),
    TESK_SIMD_FORM(Avx512, WithoutRuns<BlendOverAvx512>)};

} // namespace

void BlendOverOpaqueSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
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
    BlendOverOpaquePlain(src + i, dst + i, count - i);
}

void BlendOverOpaqueSourceSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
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

Platform::SimdForms<BlendOverForm> BlendOverForms()
{
    return kRowForms;
}

Platform::SimdForms<BlendOverRowsForm> BlendOverRowsForms()
{
    return kRowsForms;
}

Platform::SimdForms<BlendOverRunsForm> BlendOverRunsForms()
{
    return kRunsForms;
}

bool BlendOverReadsRuns()
{
    return Platform::ActiveForm(kRunsForms) == BlendOverRunsSse2;
}

void BlendOverRuns(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* runs, int count)
{
    Platform::ActiveForm(kRunsForms)(src, dst, runs, count);
}

void BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    Platform::ActiveForm(kRowForms)(src, dst, count);
}

void BlendOverRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                   std::ptrdiff_t dstStride, int width, int height)
{
    Platform::ActiveForm(kRowsForms)(src, srcStride, dst, dstStride, width, height);
}

void BlendOverOpaque(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    BlendOverOpaqueSse2(src, dst, count);
}

void BlendOverOpaqueSource(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    BlendOverOpaqueSourceSse2(src, dst, count);
}

} // namespace Tesk::BlitKernels
