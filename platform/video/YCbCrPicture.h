#pragma once

#include <cstdint>
#include <vector>

namespace Platform
{

// One decoded video picture in Y'CbCr, cut to the picture region. Chroma is subsampled by
// 1 << chromaShiftX across and 1 << chromaShiftY down; a region that starts on an odd pixel
// starts inside its first chroma sample (chromaOffsetX/Y 1).
struct YCbCrPicture
{
    int width = 0;
    int height = 0;
    int chromaShiftX = 0;
    int chromaShiftY = 0;
    int chromaOffsetX = 0;
    int chromaOffsetY = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> cb;
    std::vector<std::uint8_t> cr;
};

// BT.601 studio range to RGB, 3 bytes a pixel, width * height * 3 bytes; 16 pixels a step.
void ConvertToRgb(const YCbCrPicture& picture, std::uint8_t* rgb);
// The same bytes a pixel at a time: the reference the fast form is checked against.
void ConvertToRgbScalar(const YCbCrPicture& picture, std::uint8_t* rgb);

// The inverse in doubles: one pixel's Y', Cb and Cr.
void RgbToYCbCrRounded(int r, int g, int b, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr);

// The same codes as RgbToYCbCrRounded for every byte triple. Its weights in thousandths are exact
// integers, so only a value exactly halfway between two codes, which the doubles round either
// way, is left to them.
inline void RgbToYCbCr(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr)
{
    constexpr int kScale = 255000;
    const int sy = 65481 * r + 128553 * g + 24966 * b + 16 * kScale + kScale / 2;
    const int scb = -37797 * r - 74203 * g + 112000 * b + 128 * kScale + kScale / 2;
    const int scr = 112000 * r - 93786 * g - 18214 * b + 128 * kScale + kScale / 2;
    if (sy % kScale == 0 || scb % kScale == 0 || scr % kScale == 0)
    {
        RgbToYCbCrRounded(r, g, b, y, cb, cr);
        return;
    }
    *y = static_cast<std::uint8_t>(sy / kScale);
    *cb = static_cast<std::uint8_t>(scb / kScale);
    *cr = static_cast<std::uint8_t>(scr / kScale);
}

} // namespace Platform
