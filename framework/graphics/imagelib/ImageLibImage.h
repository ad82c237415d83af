#pragma once

#include <cstdint>

namespace Tesk::ImageLib
{

// A decoded picture: width x height pixels 0xAARRGGBB, row-major, top row first; owns mBits.
class Image
{
public:
    Image() = default;
    // Takes ownership of bits, an array of width * height pixels allocated with new[].
    Image(int width, int height, std::uint32_t* bits) : mWidth(width), mHeight(height), mBits(bits) {}
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The pixels and the spare word after them, given up to the caller (who frees them with delete[]);
    // null, and the pixels stay here, when the image has no spare word.
    std::uint32_t* ReleaseBitsWithSpareWord();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    std::uint32_t* GetBits() const { return mBits; }

    // Public so that a caller may wrap pixels it owns for a write and take them back (set to null)
    // before the image is deleted.
    int mWidth = 0;
    int mHeight = 0;
    std::uint32_t* mBits = nullptr;
    // Set when one more word follows the pixels (they came from AllocatePixels), so that an image
    // keeping a guard word after its pixels can take them over without a copy.
    bool mSpareWord = false;
};

} // namespace Tesk::ImageLib
