#pragma once

#include "ImageLibImage.h"

#include <cstdint>
#include <string>

namespace Tesk::ImageLib
{

// Colour given to an image that exists only as its alpha mask; each thread has its own.
extern thread_local std::uint32_t gAlphaImageColor;
// Allows LoadImageFile to look for alpha masks at all.
extern bool gAutoLoadAlpha;
// JPEG 2000 images get alpha 255 in every pixel.
extern bool gOpaqueJPEG2000;

// Finds path (extension optional: .tga, .jpg, .png, .gif, .j2k, .jp2 are tried in this order), decodes
// it and, with useAlphaImage, merges the alpha mask "_name" or "name_" beside it. Null when nothing
// was found or decoded; the caller deletes the result.
Image* LoadImageFile(const std::string& path, bool useAlphaImage);

// Whether LoadImageFile(path) finds a picture, without its masks: one of the files it tries is
// whole. Cheaper than a load: a PNG file's structure and sums are read, not its pixels decoded
// (other formats are decoded), so a file with whole structure may still fail to decode.
bool IsImageFileWhole(const std::string& path);
bool IsWholePNG(const std::string& path);

// Readers: the file at path (through the pak-aware file functions); null when missing or not decodable.
Image* ReadTGA(const std::string& path);
Image* ReadJPEG(const std::string& path);
Image* ReadPNG(const std::string& path);
Image* ReadGIF(const std::string& path);
Image* ReadJPEG2000(const std::string& path);

// The JPEG 2000 decoder library; ReadJPEG2000 gives null while it is not loaded.
void* LoadJ2KCodec();
bool FreeJ2KCodec();

// Writers to the folder tree; false when the file could not be written completely (nothing is left
// behind then).
bool WriteJPEG(const std::string& path, Image* image);
bool WritePNG(const std::string& path, Image* image);
// How hard a PNG file is packed: files that are kept as small as it can make them (WritePNG's own
// choice); files read back at once and thrown away, as a test's, quickly at some cost in size.
enum class PngPacking
{
    Smallest,
    Quick,
};
bool WritePNG(const std::string& path, Image* image, PngPacking packing);
bool WriteTGA(const std::string& path, Image* image);
bool WriteBMP(const std::string& path, Image* image);

} // namespace Tesk::ImageLib
