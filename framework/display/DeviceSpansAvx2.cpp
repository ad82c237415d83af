#include "DeviceSpansAvx2.h"

#include "SimdLevel.h"

#include "DeviceSpanForms.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace Tesk
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2")))

bool HaveAvx2()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx2;
}

// x * y / 255, rounded, in each 16-bit lane (both below 256): with t = x y + 128, (t + (t >> 8)) >> 8
// is t 257 >> 16, one multiply's high half.
TESK_AVX2 inline __m256i Mul255(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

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

// Eight (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p: the
// walk's arithmetic lane by lane. Only the first n pixels are read and written.
template <bool AddAlpha> TESK_AVX2 inline void Blend(__m256i low, __m256i high, std::uint32_t* p, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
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
        outLow = _mm256_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m256i all255 = _mm256_set1_epi16(255);
        outLow = _mm256_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm256_sub_epi16(all255, aLow)));
        outHigh = _mm256_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm256_sub_epi16(all255, aHigh)));
    }
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    StorePixels(p, n,
                _mm256_blendv_epi8(_mm256_or_si256(_mm256_packus_epi16(outLow, outHigh), top), d, keep));
}

template <bool AddAlpha>
TESK_AVX2 int BlitRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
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
            low = Mul255(low, tint);
            high = Mul255(high, tint);
        }
        Blend<AddAlpha>(low, high, p + done, n - done);
    }
    return n;
}

TESK_AVX2 int AddRow(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        auto* target = reinterpret_cast<__m256i*>(p + i);
        _mm256_storeu_si256(
            target, _mm256_adds_epu8(_mm256_loadu_si256(target),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amounts + i))));
    }
    return i;
}

TESK_AVX2 int AddShareRow(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share)
{
    const __m256i shares = _mm256_set1_epi32(static_cast<int>(share));
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(p + i),
            _mm256_or_si256(
                _mm256_adds_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), shares),
                top));
    return i;
}

template <bool AddAlpha> TESK_AVX2 int FillRow(std::uint32_t* p, int n, std::uint32_t color)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color >> 24));
    // The colour's share, the same in every pixel, as 16-bit channels and as bytes.
    const __m256i share =
        Mul255(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero), alpha);
    const __m256i shareBytes = _mm256_packus_epi16(share, share);
    const __m256i kept = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    for (int done = 0; done < n; done += 8)
    {
        auto* at = p + done;
        const __m256i d = LoadPixels(at, n - done);
        __m256i sum;
        if constexpr (AddAlpha)
            sum = _mm256_adds_epu8(d, shareBytes);
        else
            sum = _mm256_packus_epi16(_mm256_add_epi16(Mul255(_mm256_unpacklo_epi8(d, zero), kept), share),
                                      _mm256_add_epi16(Mul255(_mm256_unpackhi_epi8(d, zero), kept), share));
        const __m256i out = _mm256_or_si256(sum, top);
        StorePixels(at, n - done, out);
    }
    return n;
}

struct Forms
{
    template <bool AddAlpha> static constexpr DeviceBlitRowFunc kBlitRow = &BlitRow<AddAlpha>;
};

} // namespace

int DeviceAddRowAvx2(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    return HaveAvx2() ? AddRow(p, amounts, n) : 0;
}

int DeviceAddShareRowAvx2(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share)
{
    return HaveAvx2() ? AddShareRow(source, p, n, share) : 0;
}

int DeviceFillRowAvx2(std::uint32_t* p, int n, std::uint32_t color, bool addAlpha)
{
    if (!HaveAvx2())
        return 0;
    return addAlpha ? FillRow<true>(p, n, color) : FillRow<false>(p, n, color);
}

int DeviceBlitRowAvx2(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                      bool modulateAlpha, bool addAlpha)
{
    return HaveAvx2() ? DeviceDrawBlitRowForm<Forms>(texels, p, n, color, modulateAlpha, addAlpha) : 0;
}

} // namespace Tesk
