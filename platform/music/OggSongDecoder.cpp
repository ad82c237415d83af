/*
 * Streams an Ogg Vorbis song from a MusicFile through vorbisfile, in one of two modes. Open tries
 * a seekable reader first; if that gives no positive length, OpenStraight reopens the file without
 * a seek callback, and mTotal staying at or below 0 marks this mode from then on. In it Seek only
 * rewinds and notes a debt of frames in mToPass, which Pass or the next Decode works off by
 * decoding into a scratch buffer. Both end in DecodeHere, which does the reading.
 */
#include "SongDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace Platform
{

namespace
{

// Counted over one DecodeHere call: 15 holes are skipped and the 16th is treated as an error.
constexpr int MAX_HOLES = 16;
constexpr uint64_t PASS_FRAMES = 1024;

size_t FileRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    // Read counts bytes while vorbisfile expects whole elements, as from fread, hence the
    // division.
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
        // Runs before the members are destroyed, so vorbisfile lets go while mFile still exists.
        // The null close callback leaves closing to mFile.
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
        // The clamp keeps a huge rate from wrapping in the cast to int; the format check then
        // refuses it.
        mFormat = AudioFormat{info->channels, 16, static_cast<int>(std::min<long>(info->rate, 1 << 30))};
        return IsSupportedAudioFormat(mFormat);
    }

    int Decode(int16_t* out, int frames) override
    {
        // Frames still owed from a Seek go first, so the output starts at the place asked for.
        // Damage met on the way is kept in mDamaged and answers -1 until the next Seek.
        Pass(UINT64_MAX);
        return mDamaged ? -1 : DecodeHere(out, frames);
    }

    bool Seek(uint64_t frame) override
    {
        mToPass = 0;
        mDamaged = false;
        if (mTotal > 0)
            return ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(std::min<uint64_t>(frame, mTotal - 1))) ==
                   0;
        // A song read straight through starts again from its first byte and decodes its way to the
        // frame; it stops at its end, or where it is damaged.
        if (!OpenStraight())
            return false;
        mToPass = frame;
        return true;
    }

    // After Seek(2500) on a straight song, Pass(2000) decodes 1024 and then 976 frames and returns
    // 500, which the next Decode drops. At an early end or damage the debt is cancelled, so a
    // caller looping until 0 still finishes.
    uint64_t Pass(uint64_t frames) override
    {
        // Room for two channels, the most a supported format has.
        int16_t scratch[2 * PASS_FRAMES];
        while (mToPass > 0 && frames > 0)
        {
            const int n = DecodeHere(scratch, static_cast<int>(std::min({mToPass, frames, PASS_FRAMES})));
            if (n <= 0)
            {
                mDamaged = n < 0;
                mToPass = 0;
                break;
            }
            mToPass -= static_cast<uint64_t>(n);
            frames -= std::min(frames, static_cast<uint64_t>(n));
        }
        return mToPass;
    }

    uint64_t Length() const override { return mTotal > 0 ? static_cast<uint64_t>(mTotal) : 0; }

private:
    int DecodeHere(int16_t* out, int frames)
    {
        const int frameBytes = 2 * mFormat.channels;
        int done = 0;
        int holes = 0;
        while (done < frames)
        {
            int section = 0;
            // ov_read may give less than asked, so the loop goes on until the request is full. The
            // last arguments ask for little-endian, 2-byte, signed samples.
            long n = ov_read(&mVorbis, reinterpret_cast<char*>(out + done * mFormat.channels),
                             (frames - done) * frameBytes, 0, 2, 1, &section);
            // A few pages lost in the middle are skipped; a run of them is damage.
            if (n == OV_HOLE && ++holes < MAX_HOLES)
                continue;
            // Frames decoded before the error are handed out first; -1 is told only when there are
            // none.
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            // A chained link with another layout is not this song any more.
            vorbis_info* info = ov_info(&mVorbis, section);
            // The bytes just read have the other layout; they are left out of the count.
            if (!info || info->channels != mFormat.channels)
                return done > 0 ? done : -1;
            done += static_cast<int>(n / frameBytes);
        }
        return done;
    }

    bool OpenStraight()
    {
        if (mOpen)
            ov_clear(&mVorbis);
        // Cleared before the new attempt, so that a failed open is not followed by a second
        // ov_clear in the destructor.
        mOpen = false;
        // The earlier reader left the file at some other place, and without a seek callback
        // vorbisfile cannot rewind it.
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
    // Frames in the song; 0 or a negative vorbisfile error means it is read straight through.
    ogg_int64_t mTotal = 0;
    uint64_t mToPass = 0;
    bool mDamaged = false;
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
