#pragma once
// Monochrome cursors as the system makes them from two masks of one bit a pixel (rows of width / 8
// bytes, most significant bit first): AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 the screen
// shows through, AND 1 XOR 1 the screen inverted.

#include <cstdint>
#include <vector>

namespace Platform
{

// 0xAARRGGBB pixels of the cursor, width * height: black and white opaque, see-through 0, and the
// inverted pixels as opaque black (what a picture can show of them).
std::vector<uint32_t> MaskCursorPixels(const uint8_t* andMask, const uint8_t* xorMask, int width, int height);

// The same cursor in the SDL convention (data 1 mask 1 black, data 0 mask 1 white, data 0 mask 0
// see-through, data 1 mask 0 inverted), bytes for bytes.
void MaskCursorToSdl(const uint8_t* andMask, const uint8_t* xorMask, int width, int height,
                     std::vector<uint8_t>& data, std::vector<uint8_t>& mask);

// Bytes of one mask of a cursor of this size; 0 when the size is not a positive multiple of 8 wide.
int MaskCursorBytes(int width, int height);

} // namespace Platform
