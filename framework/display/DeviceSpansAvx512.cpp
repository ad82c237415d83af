#include "DeviceSpansAvx512.h"

#include "SimdLevel.h"

#include "DeviceSpanForms.h"

#include "Avx512Intrinsics.h"

namespace Tesk
{

namespace
{

#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

bool HaveAvx512()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx512;
}

// x * y / 255, rounded, in each 16-bit lane (both below 256). With t = x y + 128 below 65536,
// (t + (t >> 8)) >> 8 is t * 257 >> 16.
TESK_AVX512 inline __m512i Mul255(__m512i x, __m512i y)
{
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// Picks 16-bit words of each 128-bit lane: the pixels' weights (low words of 32-bit lanes) or
// their alphas (top words after widening) for the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
TESK_AVX512 inline __m512i Words(char a, char b)
{
    return _mm512_broadcast_i32x4(_mm_setr_epi8(a, static_cast<char>(a + 1), a, static_cast<char>(a + 1), a,
                                                static_cast<char>(a + 1), a, static_cast<char>(a + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1)));
}

// Sixteen (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p:
// the walk's arithmetic lane by lane. Only the pixels of `lanes` are read and written.
template <bool AddAlpha>
TESK_AVX512 inline void Blend(__m512i low, __m512i high, std::uint32_t* p, __mmask16 lanes)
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
    const __m512i alphas = Words(6, 14);
    const __m512i aLow = _mm512_shuffle_epi8(low, alphas);
    const __m512i aHigh = _mm512_shuffle_epi8(high, alphas);
    const __m512i dLow = _mm512_unpacklo_epi8(d, zero);
    const __m512i dHigh = _mm512_unpackhi_epi8(d, zero);
    __m512i outLow;
    __m512i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm512_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m512i all255 = _mm512_set1_epi16(255);
        outLow = _mm512_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm512_sub_epi16(all255, aLow)));
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm512_sub_epi16(all255, aHigh)));
    }
    _mm512_mask_storeu_epi32(p, live, _mm512_or_si512(_mm512_packus_epi16(outLow, outHigh), top));
}

TESK_AVX512 inline __mmask16 LeadingLanes(int n)
{
    return n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

template <bool AddAlpha>
TESK_AVX512 int BlitRow(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = color != 0xFFFFFFFFu;
    const __m512i tint = _mm512_unpacklo_epi8(
        _mm512_or_si512(_mm512_set1_epi32(static_cast<int>(color)), modulateAlpha ? zero : top), zero);
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes = LeadingLanes(n - done);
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
            low = Mul255(low, tint);
            high = Mul255(high, tint);
        }
        Blend<AddAlpha>(low, high, p + done, live);
    }
    return n;
}

struct Forms
{
    template <bool AddAlpha> static constexpr DeviceBlitRowFunc kBlitRow = &BlitRow<AddAlpha>;
};

} // namespace

int DeviceBlitRowAvx512(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha, bool addAlpha)
{
    return HaveAvx512() ? DeviceDrawBlitRowForm<Forms>(texels, p, n, color, modulateAlpha, addAlpha) : 0;
}

} // namespace Tesk
