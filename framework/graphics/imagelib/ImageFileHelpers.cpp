/*
 * Shared helpers for image readers: they allocate pixel arrays with a spare word, wrap them in
 * images, and measure or read open files through the pak functions.
 */
#include "ImageFileHelpers.h"

#include "ImageLibImage.h"
#include "LargePages.h"
#include "PakFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace Tesk::ImageLib
{

std::uint32_t* AllocatePixels(int width, int height, bool zeroed)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* pixels = new (std::nothrow) std::uint32_t[count + 1];
    if (pixels != nullptr)
        Platform::AdviseLargePages(pixels, (count + 1) * sizeof(std::uint32_t));
    // Only the pixels are cleared; the spare word stays uninitialised.
    if (pixels != nullptr && zeroed)
        std::memset(pixels, 0, count * sizeof(std::uint32_t));
    return pixels;
}

Image* NewDecodedImage(int width, int height, std::uint32_t* pixels)
{
    auto* image = new Image(width, height, pixels);
    // Lets ReleaseBitsWithSpareWord give the array away, so pixels must really have the extra
    // word.
    image->mSpareWord = true;
    return image;
}

int BytesLeftInFile(PakFileHandle* file)
{
    const int position = PakFileTell(file);
    if (position < 0 || PakFileSeek(file, 0, SEEK_END) != 0)
        return -1;
    const int size = PakFileTell(file);
    // Going back to the old position is part of the result: if that fails, so does the call.
    if (PakFileSeek(file, position, SEEK_SET) != 0 || size < position)
        return -1;
    return size - position;
}

bool ReadWholeFile(PakFileHandle* file, std::vector<std::uint8_t>& bytes)
{
    if (PakFileSeek(file, 0, SEEK_SET) != 0)
        return false;
    const int size = BytesLeftInFile(file);
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file succeeds with no read and leaves bytes empty.
    return size == 0 || PakFileRead(bytes.data(), 1, size, file) == size;
}

} // namespace Tesk::ImageLib
