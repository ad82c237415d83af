/*
 * Reads one kind of TGA: uncompressed 32-bit true colour with its top row first. Since that layout
 * matches the pixel buffer, DecodeTGA checks the header, skips to the pixels and reads them in one
 * call without conversion. ReadTGA opens and closes the file around it.
 */
#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "PakFile.h"

#include <cstdio>

namespace Tesk::ImageLib
{

namespace
{

constexpr int kHeaderSize = 18;
constexpr int kUncompressedTrueColor = 2;
// Bit 5 puts the first row at the top, and the low four bits give 8 alpha bits.
constexpr int kTopLeftWithAlpha = 0x28;

// Low byte first, whatever the machine's own order.
int U16At(const std::uint8_t* bytes, int offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}

Image* DecodeTGA(PakFileHandle* file)
{
    std::uint8_t header[kHeaderSize];
    if (PakFileRead(header, 1, kHeaderSize, file) != kHeaderSize)
        return nullptr;
    const int idLength = header[0];
    const int colorMapType = header[1];
    const int imageType = header[2];
    const int colorMapLength = U16At(header, 5);
    const int colorMapDepth = header[7];
    const int width = U16At(header, 12);
    const int height = U16At(header, 14);
    const int pixelDepth = header[16];
    const int descriptor = header[17];
    // Run-length and colour-mapped pixel data would be misread as raw pixels.
    if (pixelDepth != 32 || descriptor != kTopLeftWithAlpha || imageType != kUncompressedTrueColor ||
        !IsAcceptableSize(width, height))
        return nullptr;
    // The image ID and an unused colour map stand between the header and the pixels.
    const int skip = idLength + (colorMapType != 0 ? colorMapLength * ((colorMapDepth + 7) / 8) : 0);
    const int pixelBytes = width * height * 4;
    const int available = BytesLeftInFile(file);
    // Checked before allocating, so a short file costs no pixel memory. With a 5-byte ID and a map
    // of 256 entries at 24 bits, skip is 5 + 256 * 3 = 773; a 15-bit entry rounds up to 2 bytes.
    if (available < 0 || available - skip < pixelBytes || PakFileSeek(file, skip, SEEK_CUR) != 0)
        return nullptr;
    std::uint32_t* pixels = AllocatePixels(width, height, false);
    if (pixels == nullptr)
        return nullptr;
    if (PakFileRead(pixels, 1, pixelBytes, file) != pixelBytes)
    {
        delete[] pixels;
        return nullptr;
    }
    return NewDecodedImage(width, height, pixels);
}

} // namespace

Image* ReadTGA(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    Image* image = DecodeTGA(file);
    PakFileClose(file);
    return image;
}

} // namespace Tesk::ImageLib
