#pragma once
// The bytes of a song, read as its decoder needs them: a song plays from its file without holding
// the file in memory. Seek takes the origins of fseek (SEEK_SET, SEEK_CUR, SEEK_END) and refuses a
// place outside the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{

class MusicFile
{
public:
    virtual ~MusicFile() = default;
    // Bytes read, fewer only at the end.
    virtual size_t Read(void* out, size_t bytes) = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    int64_t Size();
};

// A disk file (through the path mapping of the file functions); null when it cannot be opened.
std::unique_ptr<MusicFile> OpenMusicFile(const std::string& path);
std::unique_ptr<MusicFile> MusicFileFromBytes(std::string bytes);

} // namespace Platform
