/*
 * Writes an image as an uncompressed 32-bit BMP: a 54-byte header built in memory, then the rows
 * from bottom to top. The output goes through an ImageFileWriter, whose Commit gives the final
 * result.
 */
#include "ImageFileWriter.h"
#include "ImageLib.h"

#include <cstdint>

namespace Tesk::ImageLib
{

namespace
{

void PutU16(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* out, std::uint32_t value)
{
    PutU16(out, value);
    PutU16(out + 2, value >> 16);
}

} // namespace

bool WriteBMP(const std::string& path, Image* image)
{
    if (image == nullptr || image->mWidth < 0 || image->mHeight < 0)
        return false;
    const std::size_t rowBytes = std::size_t(image->mWidth) * 4;
    // Computed in 64 bits because the header field has only 32: 2 x 3 pixels give 8 * 3 + 54 = 78.
    // Four-byte pixels need no row padding.
    const std::uint64_t fileSize = std::uint64_t(rowBytes) * std::uint64_t(image->mHeight) + 54;
    if (fileSize > 0xFFFFFFFFu)
        return false;
    ImageFileWriter writer(path);
    if (writer.File() == nullptr)
        return false;
    // The fields not set below stay 0, which includes the compression field.
    std::uint8_t header[54] = {'B', 'M'};
    PutU32(header + 2, static_cast<std::uint32_t>(fileSize));
    PutU32(header + 10, 54);
    PutU32(header + 14, 40);
    PutU32(header + 18, static_cast<std::uint32_t>(image->mWidth));
    // A positive height means the bottom row comes first, so the loop below has to run backwards.
    PutU32(header + 22, static_cast<std::uint32_t>(image->mHeight));
    PutU16(header + 26, 1);
    PutU16(header + 28, 32);
    writer.Write(header, sizeof header);
    for (int y = image->mHeight - 1; y >= 0; --y)
        writer.Write(image->mBits + std::size_t(y) * std::size_t(image->mWidth), rowBytes);
    return writer.Commit();
}

} // namespace Tesk::ImageLib
