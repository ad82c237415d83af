/*
 * Serves a song's bytes from an open disk file or from a string in memory behind one interface.
 * Both kinds turn a seek into an absolute target and check it before moving, so a seek refused for
 * its range or origin leaves the position unchanged; the end itself is a valid target. Size uses
 * only Seek and Tell, so it works for both.
 */
#include "MusicFile.h"

#include "PlatformFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform
{

namespace
{

class DiskMusicFile : public MusicFile
{
public:
    // Takes ownership of the file, which must not be null because the destructor closes it.
    explicit DiskMusicFile(FILE* file) : mFile(file) {}
    ~DiskMusicFile() override { std::fclose(mFile); }

    size_t Read(void* out, size_t bytes) override { return std::fread(out, 1, bytes, mFile); }

    bool Seek(int64_t offset, int origin) override
    {
        // An unknown origin falls through to the end offset here and is refused by the check
        // below.
        const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? Tell() : EndOffset();
        const int64_t target = base + offset;
        if ((origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) || target < 0 ||
            target > EndOffset())
            return false;
        return fseeko(mFile, static_cast<off_t>(target), SEEK_SET) == 0;
    }

    int64_t Tell() override { return static_cast<int64_t>(ftello(mFile)); }

private:
    // Finds the end by going there and coming back, so the caller's position is kept.
    int64_t EndOffset()
    {
        const off_t here = ftello(mFile);
        fseeko(mFile, 0, SEEK_END);
        const off_t end = ftello(mFile);
        fseeko(mFile, here, SEEK_SET);
        return static_cast<int64_t>(end);
    }

    FILE* mFile;
};

class MemoryMusicFile : public MusicFile
{
public:
    explicit MemoryMusicFile(std::string bytes) : mBytes(std::move(bytes)) {}

    size_t Read(void* out, size_t bytes) override
    {
        // Seek and Read keep mPosition within the size, so the subtraction cannot wrap; at the end
        // the count is 0.
        const size_t count = std::min(bytes, mBytes.size() - mPosition);
        std::memcpy(out, mBytes.data() + mPosition, count);
        mPosition += count;
        return count;
    }

    bool Seek(int64_t offset, int origin) override
    {
        const int64_t size = static_cast<int64_t>(mBytes.size());
        const int64_t base = origin == SEEK_SET   ? 0
                             : origin == SEEK_CUR ? static_cast<int64_t>(mPosition)
                                                  : size;
        // With 100 bytes and position 90, moving 20 from the current place gives 110 and is
        // refused, while 10 gives 100 and is accepted.
        const int64_t target = base + offset;
        if ((origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) || target < 0 || target > size)
            return false;
        mPosition = static_cast<size_t>(target);
        return true;
    }

    int64_t Tell() override { return static_cast<int64_t>(mPosition); }

private:
    std::string mBytes;
    size_t mPosition = 0;
};

} // namespace

// Puts the position back afterwards; 0 also stands for a file whose end could not be reached.
int64_t MusicFile::Size()
{
    const int64_t here = Tell();
    if (!Seek(0, SEEK_END))
        return 0;
    const int64_t size = Tell();
    Seek(here, SEEK_SET);
    return size;
}

std::unique_ptr<MusicFile> OpenMusicFile(const std::string& path)
{
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    return std::make_unique<DiskMusicFile>(file);
}

std::unique_ptr<MusicFile> MusicFileFromBytes(std::string bytes)
{
    return std::make_unique<MemoryMusicFile>(std::move(bytes));
}

} // namespace Platform
