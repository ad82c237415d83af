/*
 * Supplies a video's bytes from an open file or from a buffer in memory, each keeping its own read
 * position that Rewind puts back to the start.
 */
#include "VideoSource.h"

#include "PlatformFiles.h"

#include <algorithm>
#include <cstring>

namespace Platform
{

namespace
{

class FileVideoSource : public VideoSource
{
public:
    explicit FileVideoSource(FILE* file) : mFile(file) {}
    ~FileVideoSource() override { std::fclose(mFile); }
    FileVideoSource(const FileVideoSource&) = delete;
    FileVideoSource& operator=(const FileVideoSource&) = delete;

    std::size_t Read(std::uint8_t* buffer, std::size_t size) override
    {
        return std::fread(buffer, 1, size, mFile);
    }
    bool Rewind() override
    {
        // A seek clears the end-of-file mark but not an earlier read error, so both are cleared
        // first.
        std::clearerr(mFile);
        return std::fseek(mFile, 0, SEEK_SET) == 0;
    }

private:
    FILE* mFile;
};

class MemoryVideoSource : public VideoSource
{
public:
    explicit MemoryVideoSource(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

    std::size_t Read(std::uint8_t* buffer, std::size_t size) override
    {
        // mPos never passes the size, so the subtraction cannot wrap. With 10 bytes and mPos 8, a
        // read of 4 gives 2 and the next gives 0.
        std::size_t count = std::min(size, mBytes.size() - mPos);
        if (count > 0)
            std::memcpy(buffer, mBytes.data() + mPos, count);
        mPos += count;
        return count;
    }
    bool Rewind() override
    {
        mPos = 0;
        return true;
    }

private:
    std::vector<std::uint8_t> mBytes;
    std::size_t mPos = 0;
};

} // namespace

std::unique_ptr<VideoSource> VideoSource::FromFile(const std::string& path)
{
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    // The source owns the handle from here and closes it in its destructor.
    return std::make_unique<FileVideoSource>(file);
}

std::unique_ptr<VideoSource> VideoSource::FromBytes(std::vector<std::uint8_t> bytes)
{
    return std::make_unique<MemoryVideoSource>(std::move(bytes));
}

} // namespace Platform
