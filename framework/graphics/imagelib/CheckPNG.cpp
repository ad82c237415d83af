#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "PakFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <zlib.h>

namespace Tesk::ImageLib
{

namespace
{

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The decoder takes no chunk longer than this.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr int kReadBytes = 64 << 10;
// The ancillary chunks the decoder reads: it refuses one before the header and passes over any
// other ancillary chunk there.
constexpr char kReadAncillary[][5] = {"bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP", "iTXt", "oFFs", "pCAL",
                                      "pHYs", "sBIT", "sCAL", "sPLT", "sRGB", "tEXt", "tIME", "tRNS", "zTXt"};

std::uint32_t BigEndian(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

bool ReadExactly(PakFileHandle* file, void* buffer, int count)
{
    return PakFileRead(buffer, 1, count, file) == count;
}

bool IsChunkType(const std::uint8_t* type)
{
    return std::all_of(type, type + 4,
                       [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The decoder refuses a critical chunk it does not know, wherever it stands.
bool IsKnownCritical(const std::uint8_t* type)
{
    return std::memcmp(type, "IHDR", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0 ||
           std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0;
}

bool IsPassedBeforeHeader(const std::uint8_t* type, bool critical)
{
    return !critical && std::none_of(std::begin(kReadAncillary), std::end(kReadAncillary),
                                     [type](const char* read) { return std::memcmp(type, read, 4) == 0; });
}

// Reads a chunk's data, adding it to crc; a chunk of at most kReadBytes is left in buffer.
bool ReadChunkData(PakFileHandle* file, std::uint32_t length, std::vector<std::uint8_t>& buffer, uLong& crc)
{
    while (length > 0)
    {
        const int count = static_cast<int>(std::min<std::uint32_t>(length, kReadBytes));
        if (!ReadExactly(file, buffer.data(), count))
            return false;
        crc = crc32(crc, buffer.data(), static_cast<uInt>(count));
        length -= static_cast<std::uint32_t>(count);
    }
    return true;
}

// The chunks as the decoder reads them: the header first but for ancillary chunks it passes over,
// with a size it takes, no critical chunk it does not know, every chunk within the file, the sums of the
// chunks it cannot do without, picture data, and the end chunk. Ancillary chunks' sums are not looked at: the
// decoder passes over a wrong one.
bool HasWholeChunks(PakFileHandle* file)
{
    std::uint8_t signature[8];
    if (!ReadExactly(file, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return false;
    std::vector<std::uint8_t> buffer(kReadBytes);
    bool sawHeader = false;
    bool sawData = false;
    for (;;)
    {
        std::uint8_t head[8];
        if (!ReadExactly(file, head, 8))
            return false;
        const std::uint32_t length = BigEndian(head);
        const std::uint8_t* type = head + 4;
        if (length > kMaxChunkLength || !IsChunkType(type))
            return false;
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        const bool critical = (type[0] & 0x20) == 0;
        if (header && (sawHeader || length != 13))
            return false;
        if ((!header && !sawHeader && !IsPassedBeforeHeader(type, critical)) ||
            (critical && !IsKnownCritical(type)))
            return false;
        std::uint8_t sum[4];
        if (critical)
        {
            uLong crc = crc32(crc32(0, nullptr, 0), type, 4);
            if (!ReadChunkData(file, length, buffer, crc) || !ReadExactly(file, sum, 4) ||
                BigEndian(sum) != crc)
                return false;
        }
        else if (PakFileSeek(file, static_cast<int>(length), SEEK_CUR) != 0 || !ReadExactly(file, sum, 4))
            return false;
        if (header && !IsAcceptableSize(BigEndian(buffer.data()), BigEndian(buffer.data() + 4)))
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return sawData;
        sawData = sawData || std::memcmp(type, "IDAT", 4) == 0;
        sawHeader = sawHeader || header;
    }
}

} // namespace

bool IsWholePNG(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool whole = HasWholeChunks(file);
    PakFileClose(file);
    return whole;
}

} // namespace Tesk::ImageLib
