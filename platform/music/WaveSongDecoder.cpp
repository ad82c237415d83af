/*
 * Streams PCM from a WAV file without loading it whole. Open walks the chunks, takes the format
 * from "fmt " and notes where the samples lie in mStart and mFrames. Decode then reads on from the
 * file's current position and Seek moves it, so mFrame and that position must stay in step.
 * Nothing else may move the file between calls.
 */
#include "LittleEndian.h"
#include "SongDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform
{

namespace
{

class WaveSongDecoder : public SongDecoder
{
public:
    explicit WaveSongDecoder(std::unique_ptr<MusicFile> file) : mFile(std::move(file)) {}

    // Walks the chunks up to "data"; odd chunk bodies are followed by their pad byte.
    bool Open()
    {
        const int64_t size = mFile->Size();
        uint8_t header[12];
        if (mFile->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
            std::memcmp(header + 8, "WAVE", 4) != 0)
            return false;
        bool haveFormat = false;
        int64_t pos = 12;
        // The sizes are signed, so a chunk length that leads past the end gives a negative rest
        // and ends the walk.
        while (size - pos >= 8)
        {
            uint8_t chunk[8];
            if (!mFile->Seek(pos, SEEK_SET) || mFile->Read(chunk, 8) != 8)
                return false;
            const uint32_t length = ReadLE32(chunk + 4);
            const int64_t body = pos + 8;
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                uint8_t fmt[16];
                if (length < 16 || mFile->Read(fmt, 16) != 16 || ReadLE16(fmt) != 1)
                    return false;
                mFormat = AudioFormat{ReadLE16(fmt + 2), ReadLE16(fmt + 14),
                                      static_cast<int>(std::min<uint32_t>(ReadLE32(fmt + 4), 1u << 30))};
                if (!IsSupportedAudioFormat(mFormat))
                    return false;
                haveFormat = true;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                // The frame size is needed to count the data, so "fmt " has to come first.
                if (!haveFormat)
                    return false;
                const int64_t align = mFormat.BlockAlign();
                mStart = body;
                // Cut to what the file holds and to whole frames: 1003 bytes with a BlockAlign of
                // 4 give 250. The file now stands at the first sample, so Decode works without a
                // Seek.
                mFrames = static_cast<uint64_t>(std::min<int64_t>(length, size - body) / align);
                // An empty song is refused; Seek relies on this when it takes mFrames - 1.
                return mFrames > 0;
            }
            pos = body + length + (length & 1);
        }
        return false;
    }

    int Decode(int16_t* out, int frames) override
    {
        // At the end this is 0, so nothing is read and 0 is returned.
        const int want =
            static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames), mFrames - mFrame));
        const size_t samples = static_cast<size_t>(want) * static_cast<size_t>(mFormat.channels);
        int got = 0;
        if (mFormat.bitsPerSample == 16)
        {
            got =
                static_cast<int>(mFile->Read(out, samples * 2) / (2 * static_cast<size_t>(mFormat.channels)));
        }
        else
        {
            // 8-bit data is unsigned around 128; it is read into the back of the output and widened.
            auto* bytes = reinterpret_cast<uint8_t*>(out) + samples;
            got = static_cast<int>(mFile->Read(bytes, samples) / static_cast<size_t>(mFormat.channels));
            // Must run from front to back: sample i is written to bytes 2i and 2i + 1, which never
            // lie beyond its source at samples + i, so no unread byte is overwritten. 0 becomes
            // -32768, 128 becomes 0 and 255 becomes 32512.
            for (size_t i = 0; i < static_cast<size_t>(got) * static_cast<size_t>(mFormat.channels); ++i)
                out[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
        }
        // Counts only the frames that came. After a short read the next call still wants the rest,
        // and tells -1 if it gets none.
        mFrame += static_cast<uint64_t>(got);
        // The data chunk promised more than the file holds.
        if (got < want)
            return got > 0 ? got : -1;
        return got;
    }

    bool Seek(uint64_t frame) override
    {
        // Keeps mFrame below mFrames, so the subtraction in Decode cannot wrap.
        mFrame = std::min(frame, mFrames - 1);
        return mFile->Seek(mStart + static_cast<int64_t>(mFrame) * mFormat.BlockAlign(), SEEK_SET);
    }

    uint64_t Length() const override { return mFrames; }

private:
    std::unique_ptr<MusicFile> mFile;
    int64_t mStart = 0;
    uint64_t mFrames = 0;
    // The next frame to decode.
    uint64_t mFrame = 0;
};

} // namespace

std::unique_ptr<SongDecoder> OpenWaveSong(std::unique_ptr<MusicFile> file)
{
    auto decoder = std::make_unique<WaveSongDecoder>(std::move(file));
    if (!decoder->Open())
        return nullptr;
    return decoder;
}

} // namespace Platform
