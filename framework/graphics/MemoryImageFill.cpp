/*
 * Fills software pixels with one colour: solid or blended rectangles, zeroed rectangles, and spans
 * weighted by a coverage mask. Every entry point fetches the words through GetBits, writes rows in
 * place and ends with NotifyBitsChanged, even when nothing was drawn. Blending follows ColorOver,
 * and rectangle fills take four opaque pixels at a time. Nothing is clipped here, so callers must
 * pass areas inside the image.
 */
#include "ColorOver.h"
#include "MemoryImage.h"
#include "Span.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace Tesk
{

namespace
{

// Blends one colour over a row by the rule of ColorOver, bit for bit. Over an opaque destination
// the weight is m itself and the out alpha 255, so four such pixels blend in one step; any other
// pixel takes the rule one at a time.
void FillRowOver(std::uint32_t* row, int count, ColorOver& over, const Color& color, std::uint32_t m)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(256 - m));
    // c m + d (256 - m) is at most 255 * 256, so the sums wrap in neither lane type.
    const auto amount = [m](int channel) { return static_cast<short>(ColorOver::Clamp(channel) * m); };
    // Lanes run blue, green, red, alpha from the low end, matching the unpacked bytes of an ARGB
    // word.
    const __m128i amounts = _mm_set_epi16(0, amount(color.mRed), amount(color.mGreen), amount(color.mBlue), 0,
                                          amount(color.mRed), amount(color.mGreen), amount(color.mBlue));
    int x = 0;
    for (; x + 4 <= count; x += 4)
    {
        __m128i* group = reinterpret_cast<__m128i*>(row + x);
        const __m128i d = _mm_loadu_si128(group);
        // One pixel that is not fully opaque sends its whole group of four down the scalar path.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alpha), alpha)) == 0xFFFF)
        {
            const __m128i zero = _mm_setzero_si128();
            // The shift must be logical, as sums can pass 32767: c = 200, d = 100, m = 128 gives
            // 38400 >> 8 = 150.
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), amounts), 8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), amounts), 8);
            // The blend leaves the alpha lane below 255, since its amount is 0; the OR restores
            // it.
            _mm_storeu_si128(group, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                over.Apply(row[x + i], m);
        }
    }
    for (; x < count; ++x)
        over.Apply(row[x], m);
}

} // namespace

// The draw mode is ignored, so an additive fill blends like a normal one.
void MemoryImage::FillRect(const Rect* rect, const Color* color, int)
{
    std::uint32_t* bits = GetBits();
    if (bits != nullptr && rect->mWidth > 0 && rect->mHeight > 0)
    {
        const int alpha = color->mAlpha;
        // Full alpha stores the word outright; zero or negative alpha leaves the pixels untouched.
        if (alpha == 255)
        {
            const std::uint32_t word = color->ToARGB();
            for (int y = 0; y < rect->mHeight; ++y)
            {
                std::uint32_t* row = bits + static_cast<std::size_t>(rect->mY + y) * mWidth + rect->mX;
                std::fill(row, row + rect->mWidth, word);
            }
        }
        else if (alpha > 0)
        {
            // An alpha above 255 would make a weight above 256; it blends as 255.
            const std::uint32_t m = ColorOver::Clamp(alpha);
            ColorOver over(*color);
            for (int y = 0; y < rect->mHeight; ++y)
            {
                FillRowOver(bits + static_cast<std::size_t>(rect->mY + y) * mWidth + rect->mX, rect->mWidth,
                            over, *color, m);
            }
        }
    }
    NotifyBitsChanged();
}

void MemoryImage::ClearRect(const Rect* rect)
{
    std::uint32_t* bits = GetBits();
    // A negative width would turn into a huge size_t in the memset, while a negative height just
    // ends the loop.
    if (bits != nullptr && rect->mWidth > 0)
    {
        for (int y = 0; y < rect->mHeight; ++y)
            std::memset(bits + static_cast<std::size_t>(rect->mY + y) * mWidth + rect->mX, 0,
                        static_cast<std::size_t>(rect->mWidth) * sizeof(std::uint32_t));
    }
    NotifyBitsChanged();
}

void MemoryImage::FillSpansWithCoverage(const Span* spans, int count, const Color* color, int,
                                        const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int)
{
    std::uint32_t* bits = GetBits();
    if (bits != nullptr)
    {
        const std::uint32_t alpha = ColorOver::Clamp(color->mAlpha);
        ColorOver over(*color);
        for (int i = 0; i < count; ++i)
        {
            const Span& span = spans[i];
            std::uint32_t* row = bits + static_cast<std::size_t>(span.mY) * mWidth;
            // The mask's first byte belongs to image position (coverX, coverY), so spans must stay
            // within the mask.
            const std::uint8_t* cover =
                coverage + static_cast<std::ptrdiff_t>(span.mY - coverY) * coverWidth + (span.mX - coverX);
            for (int x = 0; x < span.mWidth; ++x)
            {
                // Adding 1 lets coverage 255 keep the full alpha: 255 * 256 >> 8 = 255, while
                // coverage 0 gives 255 >> 8 = 0.
                over.Apply(row[span.mX + x], (alpha * (static_cast<std::uint32_t>(cover[x]) + 1)) >> 8);
            }
        }
    }
    NotifyBitsChanged();
}

} // namespace Tesk
