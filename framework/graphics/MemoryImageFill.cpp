#include "ColorOver.h"
#include "MemoryImage.h"
#include "Span.h"

#include <algorithm>
#include <cstring>

namespace Tesk
{

void MemoryImage::FillRect(const Rect* rect, const Color* color, int)
{
    std::uint32_t* bits = GetBits();
    if (bits != nullptr && rect->mWidth > 0 && rect->mHeight > 0)
    {
        const int alpha = color->mAlpha;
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
                std::uint32_t* row = bits + static_cast<std::size_t>(rect->mY + y) * mWidth + rect->mX;
                for (int x = 0; x < rect->mWidth; ++x)
                    over.Apply(row[x], m);
            }
        }
    }
    NotifyBitsChanged();
}

void MemoryImage::ClearRect(const Rect* rect)
{
    std::uint32_t* bits = GetBits();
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
            const std::uint8_t* cover =
                coverage + static_cast<std::ptrdiff_t>(span.mY - coverY) * coverWidth + (span.mX - coverX);
            for (int x = 0; x < span.mWidth; ++x)
            {
                over.Apply(row[span.mX + x], (alpha * (static_cast<std::uint32_t>(cover[x]) + 1)) >> 8);
            }
        }
    }
    NotifyBitsChanged();
}

} // namespace Tesk
