/*
 * Turns a cursor's two bit masks into either colour pixels or SDL's pair of masks. Both
 * conversions rely on MaskCursorBytes to refuse a bad size, and then give empty results.
 */
#include "MaskCursor.h"

#include <cstddef>

namespace Platform
{

// Neither side may exceed 256. A 32 by 32 cursor takes 4 * 32 = 128 bytes.
int MaskCursorBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || width % 8 != 0 || width > 256 || height > 256)
        return 0;
    return width / 8 * height;
}

std::vector<uint32_t> MaskCursorPixels(const uint8_t* andMask, const uint8_t* xorMask, int width, int height)
{
    std::vector<uint32_t> pixels;
    if (MaskCursorBytes(width, height) == 0)
        return pixels;
    pixels.resize(static_cast<size_t>(width) * height);
    int rowBytes = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int index = y * rowBytes + x / 8;
            // The leftmost pixel is the top bit: x 10 is bit 0x20 of the row's second byte.
            int bit = 0x80 >> (x % 8);
            bool a = (andMask[index] & bit) != 0;
            bool b = (xorMask[index] & bit) != 0;
            // Stays for black and for inverted pixels.
            uint32_t pixel = 0xFF000000;
            if (a && !b)
                pixel = 0;
            else if (!a && b)
                pixel = 0xFFFFFFFF;
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    return pixels;
}

void MaskCursorToSdl(const uint8_t* andMask, const uint8_t* xorMask, int width, int height,
                     std::vector<uint8_t>& data, std::vector<uint8_t>& mask)
{
    int bytes = MaskCursorBytes(width, height);
    data.resize(static_cast<size_t>(bytes));
    mask.resize(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i)
    {
        // Eight pixels at once: AND 0 XOR 1 gives data 0, mask 1, which is white.
        data[i] = static_cast<uint8_t>(~(andMask[i] ^ xorMask[i]));
        mask[i] = static_cast<uint8_t>(~andMask[i]);
    }
}

} // namespace Platform
