/*
 * Pins the result names and the default pixel layout that graphics code relies on without opening
 * a display.
 */
#include "DDInterface.h"

#include <gtest/gtest.h>

using namespace Tesk;

TEST(DisplayInterface, ResultNames)
{
    const char* names[] = {"RESULT_OK",
                           "RESULT_FAIL",
                           "RESULT_DD_CREATE_FAIL",
                           "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL",
                           "RESULT_DISPCHANGE_FAIL",
                           "RESULT_INVALID_COLORDEPTH"};
    for (int result = 0; result < 7; ++result)
        EXPECT_EQ(DDInterface::ResultToString(result), names[result]);
    // Codes one past the last name, below zero and far out of range share one fallback name.
    for (int result : {7, -1, 100})
        EXPECT_EQ(DDInterface::ResultToString(result), "RESULT_UNKNOWN");
}

TEST(DisplayInterface, DefaultFormatIsThirtyTwoBit)
{
    const NativeDisplay format;
    EXPECT_EQ(format.mRedMask, 0xFF0000u);
    EXPECT_EQ(format.mGreenMask, 0xFF00u);
    EXPECT_EQ(format.mBlueMask, 0xFFu);
    EXPECT_EQ(format.mRedShift, 16);
    // Each shift is the position of its mask's lowest bit: 0xFF00 starts at bit 8.
    EXPECT_EQ(format.mGreenShift, 8);
    EXPECT_EQ(format.mBlueShift, 0);
    EXPECT_EQ(format.mRedBits + format.mGreenBits + format.mBlueBits, 24);
}
