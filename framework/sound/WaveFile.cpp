/*
 * Reads and builds RIFF WAV files, including decoded copies that remember their source.
 * ReadWaveHeader walks the chunks, fills a WaveInfo and leaves the file at the sample data, which
 * is where ReadWaveData must start. WaveFileHeader builds the matching header, with sizes known in
 * advance, and WriteWaveFile puts it before the data. A copy is current while the time in its "dep
 * " chunk equals its source's time.
 */
#include "WaveFile.h"

#include "DSoundManager.h"
#include "LittleEndianAppend.h"
#include "PakFile.h"
#include "PlatformFiles.h"

#include <cctype>
#include <cstring>
#include <string>

namespace Tesk
{

namespace
{

uint32_t LE32(const uint8_t* p)
{
    // The top byte is widened to unsigned first; shifted as an int, a value of 128 or more would
    // reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t LE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool ReadExact(PakFileHandle* file, void* dest, int bytes)
{
    return PakFileRead(dest, 1, bytes, file) == bytes;
}

// Letters, digits and blanks, starting with a letter or digit: what a chunk identifier looks like.
bool IsPlausibleChunkId(const uint8_t* id)
{
    if (!std::isalnum(id[0]))
        return false;
    for (int i = 1; i < 4; ++i)
    {
        if (!std::isalnum(id[i]) && id[i] != ' ')
            return false;
    }
    return true;
}

} // namespace

// On false, info may be partly filled and the file position is unspecified, so callers must use
// neither.
bool ReadWaveHeader(PakFileHandle* file, WaveInfo* info, WaveSourceRule rule)
{
    *info = WaveInfo();
    if (PakFileSeek(file, 0, SEEK_END) != 0)
        return false;
    const int64_t fileSize = PakFileTell(file);
    if (fileSize < 12 || PakFileSeek(file, 0, SEEK_SET) != 0)
        return false;
    uint8_t riff[12];
    if (!ReadExact(file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    int64_t pos = 12;
    for (;;)
    {
        uint8_t header[8];
        if (fileSize - pos < 8 || !ReadExact(file, header, 8))
            return false;
        const uint32_t size = LE32(header + 4);
        const int64_t bodyStart = pos + 8;
        const int64_t available = fileSize - bodyStart;
        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            uint8_t fmt[16];
            // A format tag of 1 is plain PCM. Only the first 16 bytes are used; a longer body is
            // skipped by the seek at the loop's end.
            if (size < 16 || available < 16 || !ReadExact(file, fmt, 16) || LE16(fmt) != 1)
                return false;
            info->format.channels = LE16(fmt + 2);
            // Capped so that the unsigned value fits an int before the format is checked.
            info->format.samplesPerSecond = static_cast<int>(std::min<uint32_t>(LE32(fmt + 4), 1u << 30));
            info->format.bitsPerSample = LE16(fmt + 14);
            if (!Platform::IsSupportedAudioFormat(info->format))
                return false;
        }
        else if (std::memcmp(header, "dep ", 4) == 0)
        {
            uint8_t lengthBytes[2];
            if (!ReadExact(file, lengthBytes, 2))
                return false;
            // Leaves room for the terminator in name[256]; WaveFileHeader cuts names to the same
            // 255 bytes.
            int length = std::min<int>(LE16(lengthBytes), 255);
            char name[256];
            uint8_t time[8];
            if (!ReadExact(file, name, length) || !ReadExact(file, time, 8))
                return false;
            name[length] = '\0';
            FILETIME current;
            bool found = GetSourceFileTime(name, &current);
            // With MissingSourceKeepsCopy the comparison is skipped when there is no source to
            // compare with.
            if (found || rule == WaveSourceRule::MissingSourceIsTimeZero)
            {
                if (current.dwLowDateTime != LE32(time) || current.dwHighDateTime != LE32(time + 4))
                    return false;
            }
        }
        else if (std::memcmp(header, "xor ", 4) == 0)
        {
            if (size < 1 || !ReadExact(file, &info->key, 1))
                return false;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            // The stated size must be present in full and within the limit, which also lets
            // ReadWaveData pass it as an int.
            if (size == 0 || size > available || size > MAX_SOUND_BYTES)
                return false;
            info->dataSize = size;
            return PakFileSeek(file, static_cast<int>(bodyStart), SEEK_SET) == 0;
        }
        if (size > available)
            return false;
        int64_t next = bodyStart + size;
        // RIFF pads odd bodies with one byte, but some writers leave it out.
        if ((size & 1) != 0)
        {
            uint8_t id[4];
            // Peeks at the bytes right after the body. For a 5-byte body starting at 20, an
            // identifier at 25 means no padding; otherwise the next chunk is taken to start at 26.
            // A zero pad byte fails the test.
            bool unpadded = fileSize - next >= 4 &&
                            PakFileSeek(file, static_cast<int>(next), SEEK_SET) == 0 &&
                            ReadExact(file, id, 4) && IsPlausibleChunkId(id);
            if (!unpadded)
                ++next;
        }
        // Always seeks, because the body may be only partly read and the peek has moved the
        // position.
        if (next >= fileSize || PakFileSeek(file, static_cast<int>(next), SEEK_SET) != 0)
            return false;
        pos = next;
    }
}

bool ReadWaveData(PakFileHandle* file, const WaveInfo& info, void* dest)
{
    if (!ReadExact(file, dest, static_cast<int>(info.dataSize)))
        return false;
    if (info.key != 0)
    {
        auto* bytes = static_cast<uint8_t*>(dest);
        // XOR with the same byte undoes itself: 0x41 scrambled with 0x0F is 0x4E, and 0x4E with
        // 0x0F is 0x41 again.
        for (uint32_t i = 0; i < info.dataSize; ++i)
            bytes[i] ^= info.key;
    }
    return true;
}

std::string WaveFileHeader(const Platform::AudioFormat& format, uint32_t size, const std::string& sourceName,
                           const FILETIME& sourceTime)
{
    const std::string name = sourceName.substr(0, 255);
    const uint32_t depSize = 2 + static_cast<uint32_t>(name.size()) + 8;
    // Name length, name and two time halves: "a.ogg" gives 2 + 5 + 8 = 15, padded to 16. The chunk
    // states 15, and the pad counts only in the RIFF size.
    const uint32_t depPadded = depSize + (depSize & 1);
    const uint32_t blockAlign = static_cast<uint32_t>(format.BlockAlign());
    std::string header;
    header += "RIFF";
    // Covers everything after this field: with "a.ogg" and 100 data bytes, 4 + 24 + 24 + 108 =
    // 160, for a file of 168 bytes.
    AppendLE32(header, 4 + (8 + 16) + (8 + depPadded) + (8 + size + (size & 1)));
    header += "WAVEfmt ";
    AppendLE32(header, 16);
    AppendLE16(header, 1);
    AppendLE16(header, static_cast<uint16_t>(format.channels));
    AppendLE32(header, static_cast<uint32_t>(format.samplesPerSecond));
    AppendLE32(header, static_cast<uint32_t>(format.samplesPerSecond) * blockAlign);
    AppendLE16(header, static_cast<uint16_t>(blockAlign));
    AppendLE16(header, static_cast<uint16_t>(format.bitsPerSample));
    header += "dep ";
    AppendLE32(header, depSize);
    AppendLE16(header, static_cast<uint16_t>(name.size()));
    header += name;
    AppendLE32(header, sourceTime.dwLowDateTime);
    AppendLE32(header, sourceTime.dwHighDateTime);
    if (depSize & 1)
        header.push_back('\0');
    header += "data";
    AppendLE32(header, size);
    return header;
}

bool WriteWaveFile(const std::string& path, const Platform::AudioFormat& format, const void* data,
                   uint32_t size, const std::string& sourceName, const FILETIME& sourceTime)
{
    // ReadWaveHeader refuses larger data, so such a file could not be read back.
    if (size > MAX_SOUND_BYTES)
        return false;
    Platform::SafeFileWriter writer;
    if (!writer.Open(path) || !writer.Write(WaveFileHeader(format, size, sourceName, sourceTime)) ||
        !writer.Write(data, size))
        return false;
    // WaveFileHeader has already counted this pad byte in the RIFF size.
    if ((size & 1) != 0 && !writer.Write(std::string(1, '\0')))
        return false;
    return writer.Commit();
}

} // namespace Tesk
