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

// The inverse, for the encoder: one pixel's Y', Cb and Cr.
void RgbToYCbCr(int r, int g, int b, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr);

} // namespace Platform
