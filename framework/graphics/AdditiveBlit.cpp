/*
 * Adds rows of 32-bit source pixels onto a destination row, channel by channel, holding each sum
 * at 255 and leaving the destination's top byte as it was. The variants differ in how the added
 * amounts arise: taken straight from the source, scaled by its own alpha, tinted, or computed
 * beforehand. AdditiveAmounts followed by AddAmounts splits the work of AddAlpha in two, so that
 * one row of amounts can be added repeatedly. Each Plain loop defines the result for one pixel and
 * also finishes the pixels its SSE2 counterpart leaves over. The unsuffixed functions at the end
 * forward to the SSE2 forms.
 */
#include "AdditiveBlit.h"

#include "BlitLanes.h"
#include "ChannelClamp.h"

namespace Tesk::BlitKernels
{

using namespace Lanes;

namespace
{

inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t ar, std::uint32_t ag, std::uint32_t ab)
{
    // Each channel is clamped before it is shifted into place, so an overflowing sum cannot carry
    // into the channel above it.
    return (d & 0xFF000000) | (SaturateChannel(Channel(d, 16) + ar) << 16) |
           (SaturateChannel(Channel(d, 8) + ag) << 8) | SaturateChannel(Channel(d, 0) + ab);
}

} // namespace

void AdditiveAmountsPlain(const std::uint32_t* src, std::uint32_t* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        OwnAlphaAmounts(src[i], ar, ag, ab);
        // Packed without masking, so each amount has to fit in eight bits. The top byte stays
        // zero, which AddAmountsSse2 depends on.
        out[i] = ar << 16 | ag << 8 | ab;
    }
}

void AddAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        OwnAlphaAmounts(src[i], ar, ag, ab);
        dst[i] = AddPixel(dst[i], ar, ag, ab);
    }
}

void AddAmountsPlain(const std::uint32_t* amounts, std::uint32_t* dst, int count)
{
    // The top byte of an amount is never read here, unlike in the SSE2 form, which adds all four
    // bytes.
    for (int i = 0; i < count; ++i)
        dst[i] = AddPixel(dst[i], Channel(amounts[i], 16), Channel(amounts[i], 8), Channel(amounts[i], 0));
}

void AddPlain(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = AddPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
}

void AddTintAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmountsAlpha(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                         static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = AddPixel(dst[i], ar, ag, ab);
    }
}

void AddTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ar, ag, ab;
        TintAmounts(src[i], static_cast<std::uint32_t>(kr), static_cast<std::uint32_t>(kg),
                    static_cast<std::uint32_t>(kb), ar, ag, ab);
        dst[i] = AddPixel(dst[i], ar, ag, ab);
    }
}

void AdditiveAmountsSse2(const std::uint32_t* src, std::uint32_t* out, int count)
{
    // Clears the top byte after packing, so the output equals the plain form's, whose top byte is
    // zero.
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        const __m128i lo = OwnAlphaAmounts16(Lo16(s));
        const __m128i hi = OwnAlphaAmounts16(Hi16(s));
        // The low half goes first into the pack, which keeps the pixels in source order.
        Store(out + i, _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
    // At most three pixels remain, and a count of zero or less does nothing in either loop.
    AdditiveAmountsPlain(src + i, out + i, count - i);
}

void AddAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        // Leaves four destination pixels unread and unwritten. This agrees with the plain loop as
        // long as zero alpha yields zero amounts.
        if (AllAlphaZero(s))
            continue;
        const __m128i lo = OwnAlphaAmounts16(Lo16(s));
        const __m128i hi = OwnAlphaAmounts16(Hi16(s));
        const __m128i amount = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
        // With the amount's top byte masked to zero, the bytewise add returns the destination's
        // top byte unchanged.
        Store(dst + i, _mm_adds_epu8(Load(dst + i), amount));
    }
    AddAlphaPlain(src + i, dst + i, count - i);
}

void AddAmountsSse2(const std::uint32_t* amounts, std::uint32_t* dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // The saturating add does the clamping: 200 + 100 stops at 255. No mask is applied, so
        // amounts must come with a zero top byte, as AdditiveAmounts writes them; otherwise the
        // destination's top byte would grow.
        Store(dst + i, _mm_adds_epu8(Load(dst + i), Load(amounts + i)));
        Store(dst + i + 4, _mm_adds_epu8(Load(dst + i + 4), Load(amounts + i + 4)));
    }
    AddAmountsPlain(amounts + i, dst + i, count - i);
}

void AddSse2(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    // Whole 16-byte destination blocks from here on.
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i)
        dst[i] = AddPixel(dst[i], Channel(src[i], 16), Channel(src[i], 8), Channel(src[i], 0));
    for (; i + 8 <= count; i += 8)
    {
        // Only dst has been brought to a 16-byte boundary; src may sit at another offset, so it
        // goes through Load. Masking here also keeps source alpha out of both the black test and
        // the sum.
        const __m128i a0 = _mm_and_si128(Load(src + i), rgb);
        const __m128i a1 = _mm_and_si128(Load(src + i + 4), rgb);
        // Black adds nothing; skipping it spares the destination's memory traffic.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(a0, a1), _mm_setzero_si128())) == 0xFFFF)
            continue;
        // The aligned load and store below fault on an address that is not a multiple of 16, so
        // the single-pixel loop above must run first. Steps of eight pixels are 32 bytes and keep
        // the alignment.
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_store_si128(d, _mm_adds_epu8(_mm_load_si128(d), a0));
        _mm_store_si128(d + 1, _mm_adds_epu8(_mm_load_si128(d + 1), a1));
    }
    AddPlain(src + i, dst + i, count - i);
}

void AddTintAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    // Blue comes first because it is the lowest byte of a pixel, so each factor meets its own
    // channel.
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        if (AllAlphaZero(s))
            continue;
        // No mask follows the pack, so the alpha lane has to come out as zero for the
        // destination's top byte to survive the add.
        const __m128i amount =
            _mm_packus_epi16(TintAmountAlpha16(Lo16(s), k16), TintAmountAlpha16(Hi16(s), k16));
        Store(dst + i, _mm_adds_epu8(Load(dst + i), amount));
    }
    AddTintAlphaPlain(src + i, dst + i, count - i, kr, kg, kb);
}

void AddTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    const __m128i k16 = ColorLanes(kb, kg, kr);
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = Load(src + i);
        // Works on opaque and transparent pixels alike: source alpha plays no part, so there is no
        // block to skip on it.
        const __m128i lo = MulShift8(Lo16(s), k16);
        const __m128i hi = MulShift8(Hi16(s), k16);
        Store(dst + i, _mm_adds_epu8(Load(dst + i), _mm_packus_epi16(lo, hi)));
    }
    // The leftover pixels take the same factors in red, green, blue order, the reverse of the lane
    // order above.
    AddTintPlain(src + i, dst + i, count - i, kr, kg, kb);
}

void AdditiveAmounts(const std::uint32_t* src, std::uint32_t* out, int count)
{
    AdditiveAmountsSse2(src, out, count);
}

void AddAmounts(const std::uint32_t* amounts, std::uint32_t* dst, int count)
{
    AddAmountsSse2(amounts, dst, count);
}

void AddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    AddAlphaSse2(src, dst, count);
}

void Add(const std::uint32_t* src, std::uint32_t* dst, int count)
{
    AddSse2(src, dst, count);
}

void AddTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    AddTintAlphaSse2(src, dst, count, kr, kg, kb);
}

void AddTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb)
{
    AddTintSse2(src, dst, count, kr, kg, kb);
}

} // namespace Tesk::BlitKernels
