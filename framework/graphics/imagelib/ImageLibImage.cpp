/*
 * Frees an image's pixels or hands them over.
 */
#include "ImageLibImage.h"

namespace Tesk::ImageLib
{

Image::~Image()
{
    delete[] mBits;
}

std::uint32_t* Image::ReleaseBitsWithSpareWord()
{
    if (!mSpareWord)
        return nullptr;
    std::uint32_t* bits = mBits;
    // Keeps the destructor from freeing the caller's array.
    mBits = nullptr;
    mSpareWord = false;
    return bits;
}

} // namespace Tesk::ImageLib
