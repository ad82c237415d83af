#include "Color.h"
#include "DoubleRect.h"
#include "ImageHelpers.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>

using Tesk::Color;
using Tesk::DoubleRect;
using Tesk::MemoryImage;
using Tesk::Rect;
using namespace TeskTest;

// A one-pixel source enlarged four times and clipped to two columns and rows leaves a source
// rectangle half a pixel wide: the interpolation step is negative and the second sample lies
// before the first pixel. The weights stay those of the pixel itself, so every pixel gets its
// colour at coverage 255 (floor(ch * 255 / 256) over opaque black).
TEST(StretchedBlitEdges, SourceUnderAPixelWideKeepsItsColour)
{
    auto src = MakeFilled(1, 1, 0xFF804020);
    auto dest = MakeFilled(6, 6, 0xFF000000);
    const Rect destRect(0, 0, 4, 4), srcRect(0, 0, 1, 1), clip(0, 0, 2, 2);
    dest->BlitStretched(src.get(), &destRect, &srcRect, &clip, &Color::White, 0, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(*dest, x, y), x < 2 && y < 2 ? 0xFF7F3F1Fu : 0xFF000000u) << x << "," << y;
}

// A source rectangle far to the left of the image pushes the columns' cells past the row of
// cells; those shares are dropped instead of written past it, whichever way the rows go.
TEST(StretchedBlitEdges, ColumnsPastTheCellsAreDropped)
{
    auto src = MakeImage(24, 12, [](int x, int y) { return Pattern(x, y) | 0xFF000000u; });
    for (int height : {3, 40})
    {
        auto dest = MakeImage(16, 44, [](int x, int y) { return Pattern(x + 9, y); });
        const auto before = Pixels(*dest);
        const Rect d(2, 2, 10, height);
        const DoubleRect s(-30, 0, 20, 5);
        dest->BlitStretchedFiltered(src.get(), &d, &s, &Color::White, 0);
        const auto after = Pixels(*dest);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 16; ++x)
            {
                if (x < d.mX || x >= d.mX + d.mWidth || y < d.mY || y >= d.mY + d.mHeight)
                {
                    EXPECT_EQ(after[y * 16 + x], before[y * 16 + x]) << x << "," << y << " height " << height;
                }
            }
    }
}
