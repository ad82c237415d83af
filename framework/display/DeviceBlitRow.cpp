#include "DeviceBlitRow.h"

#include "SimdLevel.h"

#include "Avx512Intrinsics.h"

namespace Tesk
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))
#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

// x * y / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

template <bool AddAlpha>
void PlainRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color, bool modulateAlpha)
{
    const bool tinted = color != 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t texel = texels[i];
        const std::uint32_t a = tinted && modulateAlpha ? Mul255(texel >> 24, color >> 24) : texel >> 24;
        if (a == 0)
            continue;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const std::uint32_t c =
                tinted ? Mul255((texel >> shift) & 0xFF, (color >> shift) & 0xFF) : (texel >> shift) & 0xFF;
            const std::uint32_t d = (p[i] >> shift) & 0xFF;
            const std::uint32_t sum = AddAlpha   ? Mul255(c, a) + d
                                      : a == 255 ? c
                                                 : Mul255(c, a) + Mul255(d, 255 - a);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        p[i] = out;
    }
}

// x * y / 255, rounded, in each 16-bit lane (both below 256).
inline __m128i Mul255x8(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

template <bool AddAlpha>
void Sse2Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color, bool modulateAlpha)
{
    const bool tinted = color != 0xFFFFFFFFu;
    const __m128i zero = _mm_setzero_si128();
    // Without alpha modulation the tint leaves alpha alone: x 255 / 255 is x.
    const __m128i tint = _mm_unpacklo_epi8(
        _mm_cvtsi32_si128(static_cast<int>(modulateAlpha ? color : (color | 0xFF000000u))), zero);
    const __m128i tints = _mm_unpacklo_epi64(tint, tint);
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        // Clear texels stay clear whatever the tint; solid untinted ones are copied.
        const __m128i alpha = _mm_srli_epi32(t, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
            continue;
        if (!AddAlpha && !tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), t);
            continue;
        }
        __m128i cLow = _mm_unpacklo_epi8(t, zero);
        __m128i cHigh = _mm_unpackhi_epi8(t, zero);
        if (tinted)
        {
            cLow = Mul255x8(cLow, tints);
            cHigh = Mul255x8(cHigh, tints);
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each pixel's alpha in all four of its lanes.
        const __m128i aLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cLow, 0xFF), 0xFF);
        const __m128i aHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cHigh, 0xFF), 0xFF);
        const __m128i dLow = _mm_unpacklo_epi8(d, zero);
        const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
        __m128i low;
        __m128i high;
        if constexpr (AddAlpha)
        {
            low = _mm_add_epi16(Mul255x8(cLow, aLow), dLow);
            high = _mm_add_epi16(Mul255x8(cHigh, aHigh), dHigh);
        }
        else
        {
            const __m128i all255 = _mm_set1_epi16(255);
            low = _mm_add_epi16(Mul255x8(cLow, aLow), Mul255x8(dLow, _mm_sub_epi16(all255, aLow)));
            high = _mm_add_epi16(Mul255x8(cHigh, aHigh), Mul255x8(dHigh, _mm_sub_epi16(all255, aHigh)));
        }
        const __m128i out = _mm_or_si128(_mm_packus_epi16(low, high), top);
        // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
        const __m128i keep = _mm_cmpeq_epi32(_mm_srli_epi32(_mm_packus_epi16(cLow, cHigh), 24), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out)));
    }
    PlainRow<AddAlpha>(texels + i, p + i, n - i, color, modulateAlpha);
}

// With t = x y + 128, (t + (t >> 8)) >> 8 is t 257 >> 16, one multiply's high half.
TESK_AVX2 inline __m256i Mul255x16(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Each pixel's alpha, widened to 16 bits, in all four of its lanes.
TESK_AVX2 inline __m256i AlphaLanes(__m256i c)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, 0xFF), 0xFF);
}

// The first n lanes (1 to 8).
TESK_AVX2 inline __m256i LeadingLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The pixels at p, of which only the first n (8 or more: all eight) are read; the rest read as 0.
TESK_AVX2 inline __m256i LoadPixels(const std::uint32_t* p, int n)
{
    return n >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                  : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), LeadingLanes(n));
}

// Writes the first n pixels (8 or more: all eight) of the group to p.
TESK_AVX2 inline void StorePixels(std::uint32_t* p, int n, __m256i pixels)
{
    if (n >= 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), pixels);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), LeadingLanes(n), pixels);
}

// Eight tinted texels, widened to 16 bits a channel, blended onto the pixels at p, of which only
// the first n are read and written.
template <bool AddAlpha> TESK_AVX2 inline void Blend8(__m256i low, __m256i high, std::uint32_t* p, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i packed = _mm256_packus_epi16(low, high);
    const __m256i alpha = _mm256_srli_epi32(packed, 24);
    const __m256i keep = _mm256_cmpeq_epi32(alpha, zero);
    if (_mm256_movemask_epi8(keep) == -1)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1)
    {
        StorePixels(p, n, packed);
        return;
    }
    const __m256i d = LoadPixels(p, n);
    const __m256i aLow = AlphaLanes(low);
    const __m256i aHigh = AlphaLanes(high);
    const __m256i dLow = _mm256_unpacklo_epi8(d, zero);
    const __m256i dHigh = _mm256_unpackhi_epi8(d, zero);
    __m256i outLow;
    __m256i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm256_add_epi16(Mul255x16(low, aLow), dLow);
        outHigh = _mm256_add_epi16(Mul255x16(high, aHigh), dHigh);
    }
    else
    {
        const __m256i all255 = _mm256_set1_epi16(255);
        outLow = _mm256_add_epi16(Mul255x16(low, aLow), Mul255x16(dLow, _mm256_sub_epi16(all255, aLow)));
        outHigh = _mm256_add_epi16(Mul255x16(high, aHigh), Mul255x16(dHigh, _mm256_sub_epi16(all255, aHigh)));
    }
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    StorePixels(p, n,
                _mm256_blendv_epi8(_mm256_or_si256(_mm256_packus_epi16(outLow, outHigh), top), d, keep));
}

template <bool AddAlpha>
TESK_AVX2 void Avx2Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = color != 0xFFFFFFFFu;
    const __m256i tint = _mm256_unpacklo_epi8(
        _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(color)), modulateAlpha ? zero : top), zero);
    for (int done = 0; done < n; done += 8)
    {
        const __m256i t = LoadPixels(texels + done, n - done);
        // Clear texels stay clear whatever the colour; solid ones drawn over untinted are copied.
        if (_mm256_testz_si256(t, top))
            continue;
        if (!AddAlpha && !tinted && _mm256_testc_si256(t, top))
        {
            StorePixels(p + done, n - done, t);
            continue;
        }
        __m256i low = _mm256_unpacklo_epi8(t, zero);
        __m256i high = _mm256_unpackhi_epi8(t, zero);
        if (tinted)
        {
            low = Mul255x16(low, tint);
            high = Mul255x16(high, tint);
        }
        Blend8<AddAlpha>(low, high, p + done, n - done);
    }
}

TESK_AVX512 inline __m512i Mul255x32(__m512i x, __m512i y)
{
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// Sixteen tinted texels, widened to 16 bits a channel, blended onto the pixels at p: only the
// pixels of `lanes` are read and written.
template <bool AddAlpha>
TESK_AVX512 inline void Blend16(__m512i low, __m512i high, std::uint32_t* p, __mmask16 lanes)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m512i packed = _mm512_packus_epi16(low, high);
    const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, packed, top);
    if (live == 0)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(packed, top), top) == 0)
    {
        _mm512_mask_storeu_epi32(p, live, packed);
        return;
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i d = _mm512_maskz_loadu_epi32(live, p);
    // The widened alpha words of each pixel, spread over its four channel lanes.
    const __m512i alphas =
        _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m512i aLow = _mm512_shuffle_epi8(low, alphas);
    const __m512i aHigh = _mm512_shuffle_epi8(high, alphas);
    const __m512i dLow = _mm512_unpacklo_epi8(d, zero);
    const __m512i dHigh = _mm512_unpackhi_epi8(d, zero);
    __m512i outLow;
    __m512i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm512_add_epi16(Mul255x32(low, aLow), dLow);
        outHigh = _mm512_add_epi16(Mul255x32(high, aHigh), dHigh);
    }
    else
    {
        const __m512i all255 = _mm512_set1_epi16(255);
        outLow = _mm512_add_epi16(Mul255x32(low, aLow), Mul255x32(dLow, _mm512_sub_epi16(all255, aLow)));
        outHigh = _mm512_add_epi16(Mul255x32(high, aHigh), Mul255x32(dHigh, _mm512_sub_epi16(all255, aHigh)));
    }
    _mm512_mask_storeu_epi32(p, live, _mm512_or_si512(_mm512_packus_epi16(outLow, outHigh), top));
}

template <bool AddAlpha>
TESK_AVX512 void Avx512Row(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                           bool modulateAlpha)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = color != 0xFFFFFFFFu;
    const __m512i tint = _mm512_unpacklo_epi8(
        _mm512_or_si512(_mm512_set1_epi32(static_cast<int>(color)), modulateAlpha ? zero : top), zero);
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes =
            n - done >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << (n - done)) - 1);
        const __m512i t = _mm512_maskz_loadu_epi32(lanes, texels + done);
        // Clear texels stay clear whatever the colour; solid ones drawn over untinted are copied.
        const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, t, top);
        if (live == 0)
            continue;
        if (!AddAlpha && !tinted && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(t, top), top) == 0)
        {
            _mm512_mask_storeu_epi32(p + done, live, t);
            continue;
        }
        __m512i low = _mm512_unpacklo_epi8(t, zero);
        __m512i high = _mm512_unpackhi_epi8(t, zero);
        if (tinted)
        {
            low = Mul255x32(low, tint);
            high = Mul255x32(high, tint);
        }
        Blend16<AddAlpha>(low, high, p + done, live);
    }
}

} // namespace

void DeviceBlitRowPlain(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha, bool addAlpha)
{
    addAlpha ? PlainRow<true>(texels, p, n, color, modulateAlpha)
             : PlainRow<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowSse2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Sse2Row<true>(texels, p, n, color, modulateAlpha)
             : Sse2Row<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowAvx2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                       bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Avx2Row<true>(texels, p, n, color, modulateAlpha)
             : Avx2Row<false>(texels, p, n, color, modulateAlpha);
}

void DeviceBlitRowAvx512(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                         bool modulateAlpha, bool addAlpha)
{
    addAlpha ? Avx512Row<true>(texels, p, n, color, modulateAlpha)
             : Avx512Row<false>(texels, p, n, color, modulateAlpha);
}

DeviceBlitRowForm ActiveDeviceBlitRow()
{
    switch (Platform::ActiveSimdLevel())
    {
    case Platform::SimdLevel::Avx512:
        return DeviceBlitRowAvx512;
    case Platform::SimdLevel::Avx2:
        return DeviceBlitRowAvx2;
    default:
        return DeviceBlitRowSse2;
    }
}

void DeviceBlitRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                   bool modulateAlpha, bool addAlpha)
{
    ActiveDeviceBlitRow()(texels, p, n, color, modulateAlpha, addAlpha);
}

} // namespace Tesk
