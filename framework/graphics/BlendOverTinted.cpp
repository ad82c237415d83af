#include "BlendOverTinted.h"

#include "BlitLanes.h"
#include "BlitLanesAvx2.h"
#include "SimdForms.h"

#include <immintrin.h>

namespace Tesk::BlitKernels
{

using namespace Lanes;

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

// ---- Plain: one pixel in the packed integer form of the formulas. ----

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

// The plain tinted blend: each source alpha scaled by the tint's, then `pixel` (s, d, w) gives
// the colour the over rule's weight w mixes.
template <typename Pixel>
inline void OverEachPlain(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint32_t ca,
                          Pixel pixel)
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
        dst[i] = pixel(s, dst[i], w) | (oa << 24);
    }
}

} // namespace

void BlendOverGreyPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int grey, int alpha)
{
    const auto k = static_cast<std::uint32_t>(grey);
    OverEachPlain(src, dst, count, static_cast<std::uint32_t>(alpha),
                  [k](std::uint32_t s, std::uint32_t d, std::uint32_t w) { return GreyPixel(s, d, w, k); });
}

void BlendOverTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int red, int green, int blue,
                        int alpha)
{
    const auto cr = static_cast<std::uint32_t>(red);
    const auto cg = static_cast<std::uint32_t>(green);
    const auto cb = static_cast<std::uint32_t>(blue);
    OverEachPlain(src, dst, count, static_cast<std::uint32_t>(alpha),
                  [cr, cg, cb](std::uint32_t s, std::uint32_t d, std::uint32_t w) {
                      return TintPixel(s, d, w, cr, cg, cb);
                  });
}

namespace
{

// ---- SSE2 ----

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
    const __m128i lo = _mm_and_si128(MulShift8(s, wc), RedGreenMask());
    const __m128i hi = _mm_mulhi_epu16(s, wc);
    return _mm_add_epi16(hi, _mm_srli_epi16(_mm_add_epi16(lo, y), 8));
}

// Grey tint: red floor((floor(s k / 256) w + y) / 256), green as Tint16, blue
// floor(floor(s k / 256) w / 256) + floor(y / 256).
inline __m128i Grey16(__m128i s, __m128i d, __m128i w, __m128i k)
{
    const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i y = _mm_mullo_epi16(d, iw);
    const __m128i skw = _mm_mullo_epi16(MulShift8(s, k), w);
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

} // namespace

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
    BlendOverGreyPlain(src + i, dst + i, count - i, k, ca);
}

namespace
{

// ---- AVX2: eight pixels a step, one per 32-bit lane. ----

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

} // namespace

TESK_AVX2 void BlendOverGreyAvx2(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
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
}

namespace
{

constexpr Platform::SimdForm<BlendOverGreyForm> kGreyForms[] = {TESK_SIMD_FORM(Sse2, BlendOverGreySse2),
                                                                TESK_SIMD_FORM(Avx2, BlendOverGreyAvx2)};

} // namespace

Platform::SimdForms<BlendOverGreyForm> BlendOverGreyForms()
{
    return kGreyForms;
}

void BlendOverGrey(const std::uint32_t* src, std::uint32_t* dst, int count, int k, int ca)
{
    Platform::ActiveForm(kGreyForms)(src, dst, count, k, ca);
}

void BlendOverTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb,
                       int ca)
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
            BlendOverTintPlain(src + at, dst + at, 4, cr, cg, cb, ca);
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
    BlendOverTintPlain(src + i, dst + i, count - i, cr, cg, cb, ca);
}

void BlendOverTint(const std::uint32_t* src, std::uint32_t* dst, int count, int cr, int cg, int cb, int ca)
{
    BlendOverTintSse2(src, dst, count, cr, cg, cb, ca);
}

} // namespace Tesk::BlitKernels
