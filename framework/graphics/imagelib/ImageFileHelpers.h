#pragma once

#include <cstdint>
#include <vector>

namespace Tesk
{
struct PakFileHandle;
}

namespace Tesk::ImageLib
{

class Image;

constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

// True when both sides lie from 1 to kMaxImageSide and the picture holds at most kMaxImagePixels,
// so width * height * 4 fits every int and size_t and no small file can ask for gigabytes.
inline bool IsAcceptableSize(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// width * height pixels (all 0 when zeroed is set) and one spare word after them, or null when the
// allocation fails.
std::uint32_t* AllocatePixels(int width, int height, bool zeroed);

// A decoded image owning pixels from AllocatePixels.
Image* NewDecodedImage(int width, int height, std::uint32_t* pixels);

// The size of an open file from the current position to its end; the position is kept. -1 on failure.
int BytesLeftInFile(PakFileHandle* file);

// Reads an open file from its start to its end into bytes.
bool ReadWholeFile(PakFileHandle* file, std::vector<std::uint8_t>& bytes);

} // namespace Tesk::ImageLib
