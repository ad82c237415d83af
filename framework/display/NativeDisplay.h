#pragma once

#include <cstdint>

namespace Tesk
{

// The display's pixel format as the image code reads it. It starts as the 32-bit format, so
// images made before the display is set up (and with no display at all) convert correctly.
class NativeDisplay
{
public:
    int mRGBBits = 32;
    std::uint32_t mRedMask = 0x00FF0000;
    std::uint32_t mGreenMask = 0x0000FF00;
    std::uint32_t mBlueMask = 0x000000FF;
    int mRedBits = 8;
    int mGreenBits = 8;
    int mBlueBits = 8;
    int mRedShift = 16;
    int mGreenShift = 8;
    int mBlueShift = 0;

    virtual ~NativeDisplay() = default;
};

} // namespace Tesk
