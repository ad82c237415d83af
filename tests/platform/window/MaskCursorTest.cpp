/*
 * Checks how a cursor's AND and XOR bit masks become 32-bit pixels and SDL's data and mask bytes,
 * and which sizes are refused.
 */
#include "MaskCursor.h"

#include <gtest/gtest.h>

TEST(MaskCursorTest, TheFourMaskPairsGiveBlackWhiteSeeThroughAndInverted)
{
    // One row of 8 pixels: pairs (AND, XOR) = (0,0) (0,1) (1,0) (1,1), twice.
    const uint8_t andMask[] = {0x33};
    // The leftmost pixel is the top bit: 0x33 is 00110011 and 0x55 is 01010101.
    const uint8_t xorMask[] = {0x55};
    std::vector<uint32_t> pixels = Platform::MaskCursorPixels(andMask, xorMask, 8, 1);
    // A plain pixel cannot invert what lies under it, so the (1,1) pair becomes opaque black.
    const std::vector<uint32_t> expected = {0xFF000000, 0xFFFFFFFF, 0, 0xFF000000,
                                            0xFF000000, 0xFFFFFFFF, 0, 0xFF000000};
    EXPECT_EQ(pixels, expected);

    std::vector<uint8_t> data;
    std::vector<uint8_t> mask;
    Platform::MaskCursorToSdl(andMask, xorMask, 8, 1, data, mask);
    // Black: data 1 mask 1; white: 0 1; see-through: 0 0; inverted: 1 0.
    EXPECT_EQ(data, std::vector<uint8_t>{0x99});
    EXPECT_EQ(mask, std::vector<uint8_t>{0xCC});
}

TEST(MaskCursorTest, SizesThatAreNotWholeBytesAreRefused)
{
    // 32 / 8 bytes a row times 32 rows; 0 stands for a refused size.
    EXPECT_EQ(Platform::MaskCursorBytes(32, 32), 128);
    EXPECT_EQ(Platform::MaskCursorBytes(12, 4), 0);
    EXPECT_EQ(Platform::MaskCursorBytes(0, 4), 0);
    EXPECT_EQ(Platform::MaskCursorBytes(8, -1), 0);
    const uint8_t masks[2] = {};
    EXPECT_TRUE(Platform::MaskCursorPixels(masks, masks, 12, 1).empty());
}
