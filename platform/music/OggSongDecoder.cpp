#include "SongDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace Platform
{

namespace
{

constexpr int MAX_HOLES = 16;
constexpr uint64_t SKIP_FRAMES = 1024;

size_t FileRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    return static_cast<MusicFile*>(source)->Read(ptr, size * count) / size;
}

int FileSeek(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<MusicFile*>(source)->Seek(offset, whence) ? 0 : -1;
}

long FileTell(void* source)
{
    return static_cast<long>(static_cast<MusicFile*>(source)->Tell());
}

class OggSongDecoder : public SongDecoder
{
public:
    explicit OggSongDecoder(std::unique_ptr<MusicFile> file) : mFile(std::move(file)) {}
    ~OggSongDecoder() override
    {
        if (mOpen)
            ov_clear(&mVorbis);
    }

    bool Open()
    {
        if (ov_open_callbacks(mFile.get(), &mVorbis, nullptr, 0,
                              ov_callbacks{FileRead, FileSeek, nullptr, FileTell}) < 0)
            return false;
        mOpen = true;
        mTotal = ov_pcm_total(&mVorbis, -1);
        // A cut song tells no length and its end confuses a seekable reader: it is read straight
        // through instead, as far as it holds.
        if (mTotal <= 0 && !OpenStraight())
            return false;
        vorbis_info* info = ov_info(&mVorbis, -1);
        if (!info)
            return false;
        mFormat = AudioFormat{info->channels, 16, static_cast<int>(std::min<long>(info->rate, 1 << 30))};
        return IsSupportedAudioFormat(mFormat);
    }

    int Decode(int16_t* out, int frames) override
    {
        const int frameBytes = 2 * mFormat.channels;
        int done = 0;
        int holes = 0;
        while (done < frames)
        {
            int section = 0;
            long n = ov_read(&mVorbis, reinterpret_cast<char*>(out + done * mFormat.channels),
                             (frames - done) * frameBytes, 0, 2, 1, &section);
            // A few pages lost in the middle are skipped; a run of them is damage.
            if (n == OV_HOLE && ++holes < MAX_HOLES)
                continue;
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            // A chained link with another layout is not this song any more.
            vorbis_info* info = ov_info(&mVorbis, section);
            if (!info || info->channels != mFormat.channels)
                return done > 0 ? done : -1;
            done += static_cast<int>(n / frameBytes);
        }
        return done;
    }

    bool Seek(uint64_t frame) override
    {
        if (mTotal > 0)
            return ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(std::min<uint64_t>(frame, mTotal - 1))) ==
                   0;
        // A song read straight through starts again from its first byte and decodes its way to the
        // frame; it stops at its end, or where it is damaged.
        if (!OpenStraight())
            return false;
        int16_t scratch[2 * SKIP_FRAMES];
        for (uint64_t skipped = 0; skipped < frame;)
        {
            const int n = Decode(scratch, static_cast<int>(std::min<uint64_t>(frame - skipped, SKIP_FRAMES)));
            if (n <= 0)
                return n == 0;
            skipped += static_cast<uint64_t>(n);
        }
        return true;
    }

    uint64_t Length() const override { return mTotal > 0 ? static_cast<uint64_t>(mTotal) : 0; }

private:
    bool OpenStraight()
    {
        if (mOpen)
            ov_clear(&mVorbis);
        mOpen = false;
        if (!mFile->Seek(0, SEEK_SET) ||
            ov_open_callbacks(mFile.get(), &mVorbis, nullptr, 0,
                              ov_callbacks{FileRead, nullptr, nullptr, nullptr}) < 0)
            return false;
        mOpen = true;
        return true;
    }

    std::unique_ptr<MusicFile> mFile;
    OggVorbis_File mVorbis{};
    bool mOpen = false;
    ogg_int64_t mTotal = 0;
};

} // namespace

std::unique_ptr<SongDecoder> OpenOggSong(std::unique_ptr<MusicFile> file)
{
    auto decoder = std::make_unique<OggSongDecoder>(std::move(file));
    if (!decoder->Open())
        return nullptr;
    return decoder;
}

} // namespace Platform
