#pragma once
// The pak archive file format, shared by PakInterface and the archive tool.
// Every byte of an archive is stored XORed with PAK_ARCHIVE_KEY. Unscrambled: magic, version 0,
// directory records {flags, name length, name, size, FILETIME} ending with a record whose flags
// byte has bit 7 set, then the files' data in directory order without gaps.

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

// The one archive key of the program; every archive it reads or writes uses it.
constexpr uint8_t PAK_ARCHIVE_KEY = 0xF7;
constexpr uint32_t PAK_MAGIC = 0xBAC04AC0;
constexpr uint32_t PAK_VERSION = 0;
constexpr uint8_t PAK_END_OF_DIRECTORY = 0x80;
// Positions inside an archive are ints, so an archive must stay below 2 GiB.
constexpr uint64_t PAK_MAX_ARCHIVE_SIZE = 0x7FFFFFFF;
// The demo's archive holds a few hundred files and a whole game of this kind a few thousand, while
// the size bound alone lets an index of empty entries reach some 150 million. Each entry the index
// keeps costs about 150 bytes of memory, so this bound, far above any real archive, holds a hostile
// index to about 10 MB.
constexpr size_t PAK_MAX_ENTRIES = 65536;

struct PakDirectoryRecord
{
    std::string mName;
    FILETIME mFileTime{};
    uint32_t mStart = 0; // offset of the data from the start of the archive file
    uint32_t mSize = 0;
};

// Copies `length` bytes from `source` to `dest`, XORing each with PAK_ARCHIVE_KEY.
void UnscrambleBytes(void* dest, const void* source, size_t length);

// Reads the directory of an archive held in memory (scrambled, as on the disk). False, with a
// one-line reason in *error, for a bad magic or version, a header or directory cut short, an entry whose
// data runs past the end of the file, more than PAK_MAX_ENTRIES entries, or a file of 2 GiB or more.
bool ReadPakDirectory(const uint8_t* data, uint64_t size, std::vector<PakDirectoryRecord>* records,
                      std::string* error);

struct PakSourceFile
{
    std::string mName;     // stored name, components joined by '\'
    std::string mDiskPath; // where the bytes are read from, as it stands on the disk (no mapping)
    FILETIME mFileTime{};
};

// Writes an archive of the given files (in the given order) through a temporary file that is
// renamed into place. False, with a one-line reason in *error, when there are more than
// PAK_MAX_ENTRIES files, a name is longer than 255 bytes, a file cannot be read, the archive would
// reach 2 GiB or a write fails.
bool WritePakArchive(const std::string& archivePath, const std::vector<PakSourceFile>& files,
                     std::string* error);

} // namespace Tesk
