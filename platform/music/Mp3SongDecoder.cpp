/*
 * Decodes an MP3 song on demand, with libmpg123 pulling its bytes from a MusicFile through two
 * callbacks. OpenMp3Song gives the file to the decoder and returns it only when Open has found a
 * supported format. Decode, Seek and Length rely on the handle Open makes, so they are for use
 * after it succeeds.
 */
#include "Mp3Handle.h"
#include "SongDecoder.h"

#include <algorithm>
#include <cstdio>

namespace Platform
{

namespace
{

mpg123_ssize_t FileRead(void* source, void* out, size_t bytes)
{
    return static_cast<mpg123_ssize_t>(static_cast<MusicFile*>(source)->Read(out, bytes));
}

// Answers as lseek does: the new position, or -1 when the file refuses the place.
off_t FileSeek(void* source, off_t offset, int origin)
{
    auto* file = static_cast<MusicFile*>(source);
    if (!file->Seek(offset, origin))
        return -1;
    return static_cast<off_t>(file->Tell());
}

class Mp3SongDecoder : public SongDecoder
{
public:
    explicit Mp3SongDecoder(std::unique_ptr<MusicFile> file) : mFile(std::move(file)) {}
    ~Mp3SongDecoder() override
    {
        // This runs before mFile is destroyed, so the file still exists while the handle that
        // reads from it is closed.
        if (mHandle)
        {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    bool Open()
    {
        mHandle = NewMp3Handle();
        if (!mHandle)
            return false;
        // With no cleanup callback the library leaves the file alone, and mFile stays its only
        // owner.
        if (mpg123_replace_reader_handle(mHandle, FileRead, FileSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(mHandle, mFile.get()) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // Reads as far as the first frame to learn the format, and takes the library's new-format
        // notice here so that the first Decode does not stop on it.
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK)
            return false;
        mFormat = AudioFormat{channels, 16, static_cast<int>(rate)};
        return IsSupportedAudioFormat(mFormat);
    }

    int Decode(int16_t* out, int frames) override
    {
        const size_t frameBytes = 2 * static_cast<size_t>(mFormat.channels);
        size_t done = 0;
        const size_t want = static_cast<size_t>(frames) * frameBytes;
        while (done < want)
        {
            size_t got = 0;
            const int result =
                mpg123_read(mHandle, reinterpret_cast<unsigned char*>(out) + done, want - done, &got);
            // Counted before the result is looked at, since a read that ends the song or fails may
            // still have brought bytes. In stereo, 10 bytes before an error return 2 frames; fewer
            // than 4 return -1.
            done += got;
            if (result == MPG123_DONE)
                break;
            // A new layout part-way through is not this song any more; nor is an error.
            if (result != MPG123_OK)
                return done >= frameBytes ? static_cast<int>(done / frameBytes) : -1;
            if (got == 0)
                break;
        }
        return static_cast<int>(done / frameBytes);
    }

    bool Seek(uint64_t frame) override
    {
        const off_t length = mpg123_length(mHandle);
        // Capped to fit a 32-bit off_t, then held to the last frame when the length is known:
        // frame 5000 of 1000 becomes 999.
        off_t target = static_cast<off_t>(std::min<uint64_t>(frame, INT32_MAX));
        if (length > 0)
            target = std::min(target, length - 1);
        return mpg123_seek(mHandle, target, SEEK_SET) >= 0;
    }

    uint64_t Length() const override
    {
        // An error or unknown length is negative in the library and is reported as 0.
        const off_t length = mpg123_length(mHandle);
        return length > 0 ? static_cast<uint64_t>(length) : 0;
    }

private:
    std::unique_ptr<MusicFile> mFile;
    mpg123_handle* mHandle = nullptr;
};

} // namespace

std::unique_ptr<SongDecoder> OpenMp3Song(std::unique_ptr<MusicFile> file)
{
    auto decoder = std::make_unique<Mp3SongDecoder>(std::move(file));
    if (!decoder->Open())
        return nullptr;
    return decoder;
}

} // namespace Platform
