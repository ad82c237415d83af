/*
 * Multiplies rows of destination pixels by the source, leaving destination alpha alone. The public
 * names at the end go to the SSE2 forms, which take four pixels per step and pass the zero to
 * three left over to the plain form of the same operation. One row can therefore mix both forms,
 * so a change to the rounding or order of one has to be made in the other too.
 */
#include "MultiplyBlit.h"

#include "BlitLanes.h"

namespace Tesk::BlitKernels
{

using namespace Lanes;

namespace
{

// Amounts of at most 255 keep each product inside its own byte, so the shifted channels can be
// joined without carrying into each other. Dividing by 256 rounds down, so even a full amount
// darkens: 255 on a channel of 200 gives 51000 / 256 = 199.
inline std::uint32_t MultiplyPixel(std::uint32_t d, std::uint32_t ar, std::uint32_t ag, std::uint32_t ab)
{
    return (d & 0xFF000000) | (((ar * Channel(d, 16)) / 256) << 16) | (((ag * Channel(d, 8)) / 256) << 8) |
           ((ab * Channel(d, 0)) / 256);
}

// The SSE2 forms multiply the alpha lanes along with the colours, so the destination's alpha has
// to be put back before the store.
inline __m128i KeepDestAlpha(__m128i result, __m128i d)
{
    return Select(AlphaMask32(), d, result);
}

} // namespace

void MultiplyAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        OwnAlphaAmounts(src[i], ar, ag, ab);
        dst[i] = MultiplyPixel(dst[i], ar, ag, ab);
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
        // The casts would turn a negative factor into a huge unsigned one, so the factors must
        // already be in range here.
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

void MultiplyAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    // Testing i + 4 keeps whole loads and stores inside the row: with count 10 the loop takes
    // pixels 0 to 7 and leaves i at 8 for the plain form.
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i aLo = OwnAlphaAmounts16(Lo16(s));
        const __m128i aHi = OwnAlphaAmounts16(Hi16(s));
        const __m128i lo = MulShift8(aLo, Lo16(d));
        const __m128i hi = MulShift8(aHi, Hi16(d));
        // Packing lo before hi restores the pixel order.
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    MultiplyAlphaPlain(src + i, dst + i, count - i);
}

void MultiplySse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i lo = MulShift8(Lo16(s), Lo16(d));
        const __m128i hi = MulShift8(Hi16(s), Hi16(d));
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    MultiplyPlain(src + i, dst + i, count - i);
}

void MultiplyTintAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    // Blue comes first because it is the lowest byte of a pixel.
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        const __m128i lo = MulShift8(TintAmountAlpha16(Lo16(s), k16), Lo16(d));
        const __m128i hi = MulShift8(TintAmountAlpha16(Hi16(s), k16), Hi16(d));
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    MultiplyTintAlphaPlain(src + i, dst + i, count - i, kr, kg, kb);
}

void MultiplyTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i d = Load(dst + i);
        // The tint goes in before the destination because each step rounds down: source 255,
        // factor 128 and destination 255 give 127, then 126, while the other order would give 127.
        const __m128i aLo = MulShift8(Lo16(s), k16);
        const __m128i aHi = MulShift8(Hi16(s), k16);
        const __m128i lo = MulShift8(aLo, Lo16(d));
        const __m128i hi = MulShift8(aHi, Hi16(d));
        Store(dst + i, KeepDestAlpha(_mm_packus_epi16(lo, hi), d));
    }
    MultiplyTintPlain(src + i, dst + i, count - i, kr, kg, kb);
}

void MultiplyAlpha(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    MultiplyAlphaSse2(src, dst, count);
}

void Multiply(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    MultiplySse2(src, dst, count);
}

void MultiplyTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    MultiplyTintAlphaSse2(src, dst, count, kr, kg, kb);
}

void MultiplyTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    MultiplyTintSse2(src, dst, count, kr, kg, kb);
}

} // namespace Tesk::BlitKernels
