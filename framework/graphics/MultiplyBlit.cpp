#include "MultiplyBlit.h"

#include "BlitLanes.h"

namespace Tesk::BlitKernels
{

using namespace Lanes;

namespace
{

inline std::uint32_t MultiplyPixel(std::uint32_t d, std::uint32_t ar, std::uint32_t ag, std::uint32_t ab)
{
    return (d & 0xFF000000) | (((ar * Channel(d, 16)) / 256) << 16) | (((ag * Channel(d, 8)) / 256) << 8) |
           ((ab * Channel(d, 0)) / 256);
}

inline __m128i KeepDestAlpha(__m128i result, __m128i d)
{
    return Select(AlphaMask32(), d, result);
}

} // namespace

void MultiplyAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t s = src[i];
        const std::uint32_t sa = s >> 24;
        dst[i] = MultiplyPixel(dst[i], (Channel(s, 16) * sa) / 256, (Channel(s, 8) * sa) / 256,
                               (Channel(s, 0) * sa) / 256);
    }
}

void MultiplyPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = MultiplyPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
}

void MultiplyTintAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmountsAlpha(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                         static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = MultiplyPixel(dst[i], ar, ag, ab);
    }
}

void MultiplyTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmounts(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                    static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = MultiplyPixel(dst[i], ar, ag, ab);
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
    MultiplyAlphaPlain(src + i, dst + i, count - i);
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
    MultiplyPlain(src + i, dst + i, count - i);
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
    MultiplyTintAlphaPlain(src + i, dst + i, count - i, kr, kg, kb);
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
    MultiplyTintPlain(src + i, dst + i, count - i, kr, kg, kb);
}

} // namespace Tesk::BlitKernels
