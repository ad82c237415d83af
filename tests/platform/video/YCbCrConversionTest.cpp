/*
 * Compares ConvertToRgb with ConvertToRgbScalar byte by byte over several chroma layouts, sizes
 * and values, checks a few colours with known results, and holds RgbToYCbCr against
 * RgbToYCbCrRounded for every 8-bit colour. MakePicture builds a picture from a layout and a
 * function that supplies its samples, and SameAsScalar runs both converters on it and names the
 * first byte that differs. The two must agree exactly; only the known colours have a tolerance.
 */
#include "YCbCrPicture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Platform;

namespace
{

// A shift of 1 means two luma pixels share a chroma sample in that direction, 0 means one each.
// The offset tells how far into its first chroma sample the picture begins.
struct Layout
{
    int shiftX;
    int shiftY;
    int offsetX;
    int offsetY;
};

// A picture of the given layout; values drawn from pick (which sees the plane: 0 luma, 1 Cb, 2 Cr).
template <typename Pick> YCbCrPicture MakePicture(int width, int height, const Layout& layout, Pick pick)
{
    YCbCrPicture p;
    p.width = width;
    p.height = height;
    p.chromaShiftX = layout.shiftX;
    p.chromaShiftY = layout.shiftY;
    p.chromaOffsetX = layout.offsetX;
    p.chromaOffsetY = layout.offsetY;
    // Rounds up, so that a partly covered chroma sample at the edge is counted. With shift 1, a
    // width of 16 needs (16 + 0 + 1) >> 1 = 8 samples at offset 0 but (16 + 1 + 1) >> 1 = 9 at
    // offset 1.
    p.chromaWidth = (width + layout.offsetX + (1 << layout.shiftX) - 1) >> layout.shiftX;
    p.chromaHeight = (height + layout.offsetY + (1 << layout.shiftY) - 1) >> layout.shiftY;
    // Exactly sized planes, so a read past a row's chroma is seen by the address checker.
    p.y.resize(static_cast<std::size_t>(width) * height);
    p.cb.resize(static_cast<std::size_t>(p.chromaWidth) * p.chromaHeight);
    p.cr.resize(p.cb.size());
    // Samples are drawn row by row, the whole luma plane first. A pick function that counts its
    // calls relies on this order.
    for (auto& v : p.y)
        v = pick(0);
    for (auto& v : p.cb)
        v = pick(1);
    for (auto& v : p.cr)
        v = pick(2);
    return p;
}

::testing::AssertionResult SameAsScalar(const YCbCrPicture& picture)
{
    // One spare byte past the end catches a store beyond the picture.
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
    // Both buffers start with the same filler, so the spare byte compares equal unless a converter
    // writes to it. The loop below runs to i == size to include it.
    std::vector<std::uint8_t> fast(size + 1, 0xA5);
    std::vector<std::uint8_t> slow(size + 1, 0xA5);
    ConvertToRgb(picture, fast.data());
    ConvertToRgbScalar(picture, slow.data());
    for (std::size_t i = 0; i <= size; ++i)
        if (fast[i] != slow[i])
            return ::testing::AssertionFailure()
                   << "byte " << i << " (pixel " << i / 3 << " of width " << picture.width
                   << "): " << int(fast[i]) << " vs " << int(slow[i]);
    return ::testing::AssertionSuccess();
}

// In order: chroma halved both ways without and with an offset, halved across only without and
// with an offset, and at full size.
const Layout kLayouts[] = {
    {1, 1, 0, 0}, {1, 1, 1, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0},
};

TEST(YCbCrConversion, SixteenAtATimeGivesTheBytesOfThePixelForm)
{
    // The fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Layout& layout : kLayouts)
    {
        // Widths below, at and just above multiples of 16 make the converter handle rows with no
        // full group of sixteen, exact groups, and groups with pixels left over.
        for (int width : {1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 47, 64, 65, 130})
        {
            // With chroma halved vertically, the odd heights leave a last luma row that shares its
            // chroma with no other row.
            for (int height : {1, 3, 4})
            {
                YCbCrPicture picture = MakePicture(
                    width, height, layout, [&](int) { return static_cast<std::uint8_t>(byte(random)); });
                EXPECT_TRUE(SameAsScalar(picture))
                    << "shift " << layout.shiftX << "," << layout.shiftY << " offset " << layout.offsetX
                    << "," << layout.offsetY << " " << width << "x" << height;
            }
        }
    }
}

// Every luma against the chroma extremes and the centre: the clamped ends of every channel.
TEST(YCbCrConversion, ExtremesClampAlike)
{
    const std::uint8_t chroma[] = {0, 1, 16, 127, 128, 129, 240, 254, 255};
    for (const Layout& layout : kLayouts)
    {
        for (std::uint8_t cb : chroma)
        {
            for (std::uint8_t cr : chroma)
            {
                int luma = 0;
                // Luma counts up and wraps at 256. A row of 261 pixels holds every value once and
                // five of them twice, and also leaves five pixels after sixteen groups of sixteen.
                // The second row starts at 261 & 255 = 5, so values meet other columns there.
                YCbCrPicture picture = MakePicture(256 + 5, 2, layout, [&](int plane) {
                    if (plane == 1)
                        return cb;
                    if (plane == 2)
                        return cr;
                    return static_cast<std::uint8_t>(luma++ & 255);
                });
                EXPECT_TRUE(SameAsScalar(picture)) << "Cb " << int(cb) << " Cr " << int(cr);
            }
        }
    }
}

TEST(YCbCrConversion, KnownColours)
{
    // Studio black, white and the saturated primaries of BT.601.
    struct Case
    {
        std::uint8_t y, cb, cr;
        std::uint8_t rgb[3];
    };
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},  {235, 128, 128, {255, 255, 255}}, {81, 90, 240, {255, 0, 0}},
        {145, 54, 34, {0, 255, 0}}, {41, 240, 110, {0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        YCbCrPicture picture = MakePicture(20, 2, {1, 1, 0, 0}, [&](int plane) {
            return plane == 0 ? c.y : plane == 1 ? c.cb : c.cr;
        });
        std::vector<std::uint8_t> rgb(20 * 2 * 3);
        ConvertToRgb(picture, rgb.data());
        // In a picture 20 wide, pixel 17 lies beyond the first sixteen of its row and pixel 39 is
        // the last of the second row. The tolerance of 2 is for the rounding of the 8-bit codes.
        for (int pixel : {0, 17, 39})
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(rgb[pixel * 3 + k], c.rgb[k], 2)
                    << int(c.y) << " pixel " << pixel << " channel " << k;
    }
}

// The encoder's integer form against the doubles, for every colour: the few exactly halfway
// between two codes are where a plain integer rounding parts from them.
TEST(YCbCrConversion, EveryColourEncodesAsInDoubles)
{
    // Counts every differing channel but prints only the first five, so a systematic error does
    // not flood the log with millions of lines.
    int differing = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
            {
                std::uint8_t fast[3];
                std::uint8_t exact[3];
                RgbToYCbCr(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                           static_cast<std::uint8_t>(b), &fast[0], &fast[1], &fast[2]);
                RgbToYCbCrRounded(r, g, b, &exact[0], &exact[1], &exact[2]);
                for (int k = 0; k < 3; ++k)
                    if (fast[k] != exact[k] && ++differing <= 5)
                        ADD_FAILURE() << r << "," << g << "," << b << " channel " << k << ": " << int(fast[k])
                                      << " vs " << int(exact[k]);
            }
    EXPECT_EQ(differing, 0);
}

} // namespace
