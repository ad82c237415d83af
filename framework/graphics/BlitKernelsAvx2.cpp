#include "BlitKernelsAvx2.h"

#include <immintrin.h>

namespace Tesk::BlitKernelsAvx2
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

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
// 255 (BlitKernels' SSE2 form explains why).
TESK_AVX2 inline __m256i OpaqueOver8(__m256i s, __m256i d, const Constants& k)
{
    const __m256i lower = _mm256_subs_epu8(s, k.ones);
    return _mm256_min_epu8(s, _mm256_max_epu8(_mm256_and_si256(d, k.noBlue), lower));
}

// floor(x / 255) for x below 65536 in each 32-bit lane, given 0x8081 in every 16-bit lane.
TESK_AVX2 inline __m256i Div255(__m256i x, __m256i div255)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, div255), 7);
}

TESK_AVX2 inline __m256i Div255(__m256i x)
{
    return Div255(x, _mm256_set1_epi16(static_cast<short>(0x8081)));
}

// The alpha of a source alpha m (0..255) over a destination alpha da: da + (255 - da) m / 255.
TESK_AVX2 inline __m256i OverAlpha(__m256i m, __m256i da, __m256i c255, __m256i div255)
{
    return _mm256_add_epi32(da, Div255(_mm256_mullo_epi16(_mm256_sub_epi32(c255, da), m), div255));
}

TESK_AVX2 inline __m256i OverAlpha(__m256i m, __m256i da)
{
    return OverAlpha(m, da, _mm256_set1_epi32(255), _mm256_set1_epi16(static_cast<short>(0x8081)));
}

// Into a destination with alpha: oa = da + (255 - da) sa / 255 and w = 255 sa / oa, as
// BlitKernels' SSE2 form: the float quotient truncates to the exact floor. A transparent source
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

// Grey-tinted blend of eight pixels with weights w (0..255, one per 32-bit lane), in the packed
// form of the formula (red and blue together in one 32-bit lane), alpha byte 0. Weight 0 leaves
// the pixel as it is. Every product fits 16 bits except the green one.
TESK_AVX2 inline __m256i GreyBlend8(__m256i s, __m256i d, __m256i w, __m256i k2)
{
    const __m256i rbMask = _mm256_set1_epi32(0xFF00FF);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i iw = _mm256_sub_epi32(_mm256_set1_epi32(256), w);
    const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i iw2 = _mm256_or_si256(iw, _mm256_slli_epi32(iw, 16));
    const __m256i x =
        _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(s, rbMask), k2), 8), rbMask);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(x, w2), 8),
                         _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(d, rbMask), iw2), 8)),
        rbMask);
    const __m256i wk = _mm256_mullo_epi16(w, _mm256_and_si256(k2, low8));
    const __m256i sg = _mm256_and_si256(_mm256_srli_epi32(s, 8), low8);
    const __m256i dg = _mm256_and_si256(_mm256_srli_epi32(d, 8), low8);
    const __m256i g = _mm256_and_si256(
        _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(sg, wk), 8), _mm256_mullo_epi16(dg, iw)),
        _mm256_set1_epi32(0xFF00));
    return _mm256_or_si256(rb, g);
}

// Grey-tinted blend of eight pixels into a destination with alpha: m = floor(sa ca / 255), then
// oa and w by the translucent-over-translucent rule, the float quotient truncated to the exact
// floor as in BlendOver8. m = 0 gives w = 0 and oa = da, the pixel as it was. The denominator is
// kept at 1 or more: the weight is used whole here, and 0 / 0 truncates to 0x80000000.
TESK_AVX2 inline __m256i GreyOver8(__m256i s, __m256i d, __m256i k2, __m256i ca)
{
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i m = Div255(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), ca));
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i oa = OverAlpha(m, da);
    const __m256 numerator = _mm256_cvtepi32_ps(_mm256_mullo_epi16(m, c255));
    const __m256 denominator = _mm256_max_ps(_mm256_cvtepi32_ps(oa), _mm256_set1_ps(1.0f));
    const __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(numerator, denominator));
    return _mm256_or_si256(GreyBlend8(s, d, w, k2), _mm256_slli_epi32(oa, 24));
}

// The grey-tinted blend of eight pixels of any destination alpha.
TESK_AVX2 inline __m256i GreyBlendAny8(__m256i s, __m256i d, __m256i k2, __m256i ca)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Over opaque pixels the weight is m and the alpha stays 255.
    if (_mm256_testc_si256(d, alpha))
        return _mm256_or_si256(GreyBlend8(s, d, Div255(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), ca)), k2),
                               alpha);
    return GreyOver8(s, d, k2, ca);
}

TESK_AVX2 int BlendOverGreyAvx2(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i k2 = _mm256_set1_epi32(k | k << 16);
    const __m256i ca32 = _mm256_set1_epi32(ca);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Nothing to draw: the destination stays as it is, unread.
        if (_mm256_testz_si256(s, alpha))
            continue;
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(out, GreyBlendAny8(s, _mm256_loadu_si256(out), k2, ca32));
    }
    if (i < count)
    {
        // The last few (a glyph's rows are short) in one masked step; the pixels left out read as
        // transparent source pixels, which draw nothing.
        const __m256i lanes =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        if (!_mm256_testz_si256(s, alpha))
        {
            // Pixels left out read as opaque, so as not to keep the step from the opaque form.
            const __m256i d =
                _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes),
                                _mm256_andnot_si256(lanes, alpha));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, GreyBlendAny8(s, d, k2, ca32));
        }
    }
    return count;
}

} // namespace

void BlendOver(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    BlendOverRowsAvx2(src, 0, dst, 0, count, 1);
}

void BlendOverRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint32_t* dst,
                   std::ptrdiff_t dstStride, int width, int height)
{
    BlendOverRowsAvx2(src, srcStride, dst, dstStride, width, height);
}

int BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
{
    return BlendOverGreyAvx2(src, dst, count, k, ca);
}

} // namespace Tesk::BlitKernelsAvx2
