#pragma once

#include <cstdint>

namespace Platform
{

// One row of count pixels to RGB, a pixel at a time. With chromaShiftX 1 two pixels share a
// chroma sample and offsetX 1 starts inside the first one.
void ConvertPixelsToRgb(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int count,
                        int chromaShiftX, int offsetX, std::uint8_t* out);

// The same, 16 pixels a step, for a row that starts on a chroma sample's first pixel; converts the
// whole steps that fit in count and returns how many pixels that was. Same bytes as above.
int ConvertPixelsToRgbSse2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int count,
                           int chromaShiftX, std::uint8_t* out);

} // namespace Platform
