#pragma once

#include <cstdint>

namespace Tesk
{

// x, y in destination pixels; u, v from 0 to 1 across the whole source image;
// color 0xAARRGGBB, 0 meaning no vertex colour.
struct TriVertex
{
    float x;
    float y;
    float u;
    float v;
    std::uint32_t color;
};

} // namespace Tesk
