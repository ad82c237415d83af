/*
 * Converts between a pak archive's scrambled bytes and a list of directory records. Reading checks
 * the header, walks the records while adding up their sizes, and then turns the sums into absolute
 * offsets once the end of the directory is known. Writing goes the other way in two passes: the
 * first collects names and sizes into a complete directory, the second copies the files' data
 * behind it. Both directions use UnscrambleBytes, since XORing twice with one key gives back the
 * original.
 */
#include "PakFormat.h"

#include "PlatformFiles.h"

#include <cstdio>
#include <cstring>

namespace Tesk
{

namespace
{

// The key byte repeated in all eight bytes of a word, so that XORing whole words gives the same
// result as XORing single bytes, whatever the machine's byte order.
constexpr uint64_t KEY_WORD = 0x0101010101010101ULL * PAK_ARCHIVE_KEY;

// Reads unscrambled bytes from an archive held in memory, never past its end.
class DirectoryReader
{
public:
    DirectoryReader(const uint8_t* data, uint64_t size) : mData(data), mSize(size) {}

    bool Bytes(void* out, uint64_t length)
    {
        // mPos never exceeds mSize, so the subtraction cannot wrap. A read that does not fit moves
        // nothing and leaves the position as it was.
        if (length > mSize - mPos)
            return false;
        UnscrambleBytes(out, mData + mPos, static_cast<size_t>(length));
        mPos += length;
        return true;
    }

    bool UInt32(uint32_t* value)
    {
        uint8_t bytes[4];
        if (!Bytes(bytes, 4))
            return false;
        *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        return true;
    }

    uint64_t Position() const { return mPos; }

private:
    const uint8_t* mData;
    uint64_t mSize;
    uint64_t mPos = 0;
};

void PutUInt32(std::string* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

// The same buffer may be passed as source and dest, as WritePakArchive does: each block of 32
// bytes is copied into words before it is written back. The memcpy calls also let both pointers
// have any alignment. The second loop takes the last 0 to 31 bytes.
void UnscrambleBytes(void* dest, const void* source, size_t length)
{
    uint8_t* out = static_cast<uint8_t*>(dest);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t i = 0;
    for (; i + 32 <= length; i += 32)
    {
        uint64_t words[4];
        std::memcpy(words, in + i, 32);
        words[0] ^= KEY_WORD;
        words[1] ^= KEY_WORD;
        words[2] ^= KEY_WORD;
        words[3] ^= KEY_WORD;
        std::memcpy(out + i, words, 32);
    }
    for (; i < length; ++i)
        out[i] = in[i] ^ PAK_ARCHIVE_KEY;
}

bool ReadPakDirectory(const uint8_t* data, uint64_t size, std::vector<PakDirectoryRecord>* records,
                      std::string* error)
{
    records->clear();
    if (size > PAK_MAX_ARCHIVE_SIZE)
    {
        *error = "archive of 2 GiB or more";
        return false;
    }
    // A file that starts as an archive but ends inside the header was cut short; one that does not
    // start as an archive is none, however short.
    constexpr uint64_t kHeaderBytes = 8;
    uint8_t header[kHeaderBytes];
    const size_t present = static_cast<size_t>(size < kHeaderBytes ? size : kHeaderBytes);
    UnscrambleBytes(header, data, present);
    const uint8_t magicBytes[4] = {PAK_MAGIC & 0xFF, (PAK_MAGIC >> 8) & 0xFF, (PAK_MAGIC >> 16) & 0xFF,
                                   PAK_MAGIC >> 24};
    // Only the bytes that are present are compared. A file of 3 bytes that match the magic passes
    // here and is reported as cut short below, and so is an empty file, for which nothing is
    // compared.
    if (std::memcmp(header, magicBytes, present < 4 ? present : 4) != 0)
    {
        *error = "not a pak archive (bad magic)";
        return false;
    }
    if (present < kHeaderBytes)
    {
        *error = "pak archive header cut short";
        return false;
    }
    const uint32_t version =
        header[4] | (header[5] << 8) | (header[6] << 16) | (static_cast<uint32_t>(header[7]) << 24);
    if (version != PAK_VERSION)
    {
        *error = "unsupported pak archive version";
        return false;
    }
    DirectoryReader reader(data, size);
    // Cannot fail, since size is at least 8 by now.
    reader.Bytes(header, kHeaderBytes); // past the header, read above

    uint64_t dataOffset = 0;
    for (;;)
    {
        uint8_t flags = 0;
        if (!reader.Bytes(&flags, 1))
        {
            *error = "pak directory cut short";
            records->clear();
            return false;
        }
        if (flags & PAK_END_OF_DIRECTORY)
            break;
        // Tested after the end flag, so a directory of exactly PAK_MAX_ENTRIES records is still
        // accepted.
        if (records->size() == PAK_MAX_ENTRIES)
        {
            *error = "pak directory of more than " + std::to_string(PAK_MAX_ENTRIES) + " entries";
            records->clear();
            return false;
        }
        uint8_t nameLength = 0;
        char name[256];
        PakDirectoryRecord record;
        uint8_t time[8];
        // nameLength is one byte, so at most 255 bytes go into name. The name has no terminator
        // and is taken by its length.
        if (!reader.Bytes(&nameLength, 1) || !reader.Bytes(name, nameLength) ||
            !reader.UInt32(&record.mSize) || !reader.Bytes(time, 8))
        {
            *error = "pak directory cut short";
            records->clear();
            return false;
        }
        record.mName.assign(name, nameLength);
        record.mFileTime.dwLowDateTime =
            time[0] | (time[1] << 8) | (time[2] << 16) | (uint32_t(time[3]) << 24);
        record.mFileTime.dwHighDateTime =
            time[4] | (time[5] << 8) | (time[6] << 16) | (uint32_t(time[7]) << 24);
        // Fits 32 bits, because the sum so far was checked against size, which is below 2 GiB. For
        // now it counts from the start of the data.
        record.mStart = static_cast<uint32_t>(dataOffset); // made absolute below
        dataOffset += record.mSize;
        if (dataOffset > size)
        {
            *error = "pak entry runs past the end of the archive";
            records->clear();
            return false;
        }
        records->push_back(std::move(record));
    }

    // The data starts right after the end record, a place known only now. With two records whose
    // names have one letter, the directory ends at 8 + 15 + 15 + 1 = 39; if the first file has 10
    // bytes, the entries start at 39 and 49.
    uint64_t directoryEnd = reader.Position();
    for (PakDirectoryRecord& record : *records)
    {
        // The first check compared the data sizes alone with the file; this one adds the
        // directory's own length. The sum is worked out in 64 bits and cannot wrap.
        if (directoryEnd + record.mStart + record.mSize > size)
        {
            *error = "pak entry runs past the end of the archive";
            records->clear();
            return false;
        }
        record.mStart += static_cast<uint32_t>(directoryEnd);
    }
    return true;
}

// The output file is opened only after the whole directory has been built and its limits checked,
// so a bad name, a missing source or too large a total is refused before anything is written.
bool WritePakArchive(const std::string& archivePath, const std::vector<PakSourceFile>& files,
                     std::string* error)
{
    if (files.size() > PAK_MAX_ENTRIES)
    {
        *error = "more than " + std::to_string(PAK_MAX_ENTRIES) + " files";
        return false;
    }
    std::string header;
    PutUInt32(&header, PAK_MAGIC);
    PutUInt32(&header, PAK_VERSION);
    std::vector<uint64_t> sizes;
    uint64_t total = 0;
    for (const PakSourceFile& file : files)
    {
        if (file.mName.size() > 255)
        {
            *error = "name longer than 255 bytes: " + file.mName;
            return false;
        }
        Platform::FileInfo info;
        if (!Platform::GetFileInfoUnmapped(file.mDiskPath, &info) || info.isDirectory)
        {
            *error = "cannot read " + file.mDiskPath;
            return false;
        }
        header.push_back(0);
        header.push_back(static_cast<char>(file.mName.size()));
        header += file.mName;
        // A size that does not fit 32 bits would be cut here, but the check of total below then
        // refuses the archive before this header is used.
        PutUInt32(&header, static_cast<uint32_t>(info.size));
        PutUInt32(&header, file.mFileTime.dwLowDateTime);
        PutUInt32(&header, file.mFileTime.dwHighDateTime);
        // Kept for the copying pass, which must store exactly as many bytes as the directory
        // states.
        sizes.push_back(info.size);
        total += info.size;
        if (total > PAK_MAX_ARCHIVE_SIZE)
        {
            *error = "archive would reach 2 GiB";
            return false;
        }
    }
    header.push_back(static_cast<char>(PAK_END_OF_DIRECTORY));
    if (total + header.size() > PAK_MAX_ARCHIVE_SIZE)
    {
        *error = "archive would reach 2 GiB";
        return false;
    }

    Platform::SafeFileWriter writer;
    if (!writer.Open(archivePath))
    {
        *error = "cannot create " + archivePath;
        return false;
    }
    UnscrambleBytes(header.data(), header.data(), header.size());
    bool ok = writer.Write(header);
    if (!ok)
        *error = "write failed: " + archivePath;
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; ok && i < files.size(); ++i)
    {
        FILE* in = std::fopen(files[i].mDiskPath.c_str(), "rb");
        if (in == nullptr)
        {
            *error = "cannot read " + files[i].mDiskPath;
            return false;
        }
        // Takes the size recorded in the first pass, not the file's present length: one byte more
        // or less would shift the data of each later file away from its offset. A file that has
        // become shorter ends the write with an error.
        uint64_t left = sizes[i];
        while (ok && left > 0)
        {
            size_t want = left < chunk.size() ? static_cast<size_t>(left) : chunk.size();
            size_t got = fread(chunk.data(), 1, want, in);
            if (got != want)
            {
                *error = "file changed while it was stored: " + files[i].mDiskPath;
                ok = false;
                break;
            }
            // The key is a single byte, so it does not matter where the chunks are divided.
            UnscrambleBytes(chunk.data(), chunk.data(), got);
            if (!writer.Write(chunk.data(), got))
            {
                *error = "write failed: " + archivePath;
                ok = false;
            }
            left -= got;
        }
        fclose(in);
    }
    if (!ok)
        return false;
    // Reached only when the header and each file were written in full.
    if (!writer.Commit())
    {
        *error = "write failed: " + archivePath;
        return false;
    }
    return true;
}

} // namespace Tesk
