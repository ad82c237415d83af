#pragma once

#include <cstdint>

namespace Tesk
{

// The display's pixel format as the image code reads it; starts as the 32-bit format.
class NativeDisplay
{
public:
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
