#pragma once

#include <cstdint>

namespace Tesk
{

// One frame cut out of a scene's sheet picture, in sheet pixels.
struct FrameRect
{
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;

    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

} // namespace Tesk
