#include "ImageFileWriter.h"
#include "ImageLib.h"

#include <cstdint>

namespace Tesk::ImageLib
{

bool WriteTGA(const std::string& path, Image* image)
{
    // The header holds 16-bit sides; a larger image could not be read back.
    if (image == nullptr || image->mWidth < 0 || image->mHeight < 0 || image->mWidth > 0xFFFF ||
        image->mHeight > 0xFFFF)
        return false;
    ImageFileWriter writer(path);
    if (writer.File() == nullptr)
        return false;
    const int width = image->mWidth;
    const int height = image->mHeight;
    // No image ID, no colour map, uncompressed true colour; origins 0.
    std::uint8_t header[18] = {0, 0, 2};
    header[12] = static_cast<std::uint8_t>(width);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    header[16] = 32;
    header[17] = 0x28;
    writer.Write(header, sizeof header);
    if (width > 0 && height > 0)
        writer.Write(image->mBits, std::size_t(width) * std::size_t(height) * 4);
    return writer.Commit();
}

} // namespace Tesk::ImageLib
