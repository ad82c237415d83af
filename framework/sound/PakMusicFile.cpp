/*
 * Adapts a pak file handle to the Platform::MusicFile interface. The adapter owns the handle and
 * closes it when destroyed. The size is measured once on opening and bounds later seeks.
 */
#include "PakMusicFile.h"

#include "PakFile.h"

#include <climits>
#include <cstdio>

namespace Tesk
{

namespace
{

class PakMusicFile : public Platform::MusicFile
{
public:
    explicit PakMusicFile(PakFileHandle* handle) : mHandle(handle)
    {
        PakFileSeek(mHandle, 0, SEEK_END);
        mSize = PakFileTell(mHandle);
        PakFileSeek(mHandle, 0, SEEK_SET);
    }
    ~PakMusicFile() override { PakFileClose(mHandle); }

    size_t Read(void* out, size_t bytes) override
    {
        const int count = static_cast<int>(std::min<size_t>(bytes, INT_MAX));
        // A negative result counts as 0 bytes, since it would turn into a huge size_t.
        return static_cast<size_t>(std::max(PakFileRead(out, 1, count, mHandle), 0));
    }

    bool Seek(int64_t offset, int origin) override
    {
        const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? Tell() : mSize;
        const int64_t target = base + offset;
        // Targets must lie within 0..mSize, the end included: in a 1000-byte file, -100 from
        // SEEK_END gives 900, while +1 is refused.
        if ((origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) || target < 0 || target > mSize)
            return false;
        return PakFileSeek(mHandle, static_cast<int>(target), SEEK_SET) == 0;
    }

    int64_t Tell() override { return PakFileTell(mHandle); }

private:
    PakFileHandle* mHandle;
    int64_t mSize = 0;
};

} // namespace

std::unique_ptr<Platform::MusicFile> OpenPakMusicFile(const std::string& path)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), "rb");
    if (handle == nullptr)
        return nullptr;
    return std::make_unique<PakMusicFile>(handle);
}

} // namespace Tesk
