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

// Whether LoadImageFile(path, true) finds a picture: one of the files it tries for the picture or,
// without one, for the mask it makes the picture from alone is whole. Cheaper than a load: a PNG
// file is looked at with IsWholePNG (other formats are decoded).
bool IsImageFileWhole(const std::string& path);
// Whether the PNG file at path has the chunks the decoder needs, in an order it takes, each within
// the file and with the sums it checks right. Its pixels are not decoded, so a whole file may still
// fail to decode; one that decodes is always whole.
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
