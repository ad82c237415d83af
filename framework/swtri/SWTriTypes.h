#pragma once

#include <cstdint>

namespace Tesk
{

// The span routines' vertex: x, y in destination pixels (16.16), colour channels as value << 16,
// u, v in texels (16.16).
struct SWTriFixedVertex
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t a;
    std::int32_t r;
    std::int32_t g;
    std::int32_t b;
    std::int32_t u;
    std::int32_t v;
};

struct SWTriTextureInfo
{
    const std::uint32_t* bits;
    std::int32_t shift;
    std::int32_t uMask;
    std::int32_t vMask;
    std::int32_t width;
    std::int32_t texelCount;
    std::int32_t height;
};

// color: alpha, red, green, blue, 0 to 255 each. A routine may change the three vertex records.
using SWTriSpanFunc = void (*)(SWTriFixedVertex* vertices, void* destBits, int destPitch,
                               const SWTriTextureInfo* texture, const int* color);

enum : int
{
    SWTRI_BILINEAR = 0x01,
    SWTRI_MODULATED = 0x02,
    SWTRI_VERTEX_COLORS = 0x04,
    SWTRI_BLENDED = 0x08,
    SWTRI_TEXTURED = 0x10,
};

enum : int
{
    SWTRI_FORMAT_ARGB8888 = 0,
    SWTRI_FORMAT_888 = 1,
    SWTRI_FORMAT_565 = 2,
    SWTRI_FORMAT_555 = 3,
};

constexpr int SWTRI_SPAN_COUNT = 128;

} // namespace Tesk
