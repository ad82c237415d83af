/*
 * Turns a sound file in memory into one block of PCM. DecodeSoundFile picks a decoder from the
 * leading bytes, and its answer is final: no other decoder is tried after a failure. Ogg data goes
 * through vorbisfile over a MemoryReader, WAV data is copied out of its chunk, and MP3 data is fed
 * whole to libmpg123. A DecodedSound is complete only when the decoder returned true, since a
 * failed one may leave part of its work there. MakeBufferFromSound then copies it into a mixer
 * buffer.
 */
#include "SoundFileDecoder.h"

#include "AudioMixer.h"
#include "LittleEndian.h"
#include "Mp3Handle.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace Platform
{

namespace
{

// A view of the caller's bytes with a read position. The callbacks keep pos at or below size,
// which MemoryRead needs for its subtraction.
struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t MemoryRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0)
        return 0;
    // Only whole elements are read: with 10 bytes left and a size of 4, two elements are copied
    // and pos moves by 8.
    size_t elements = std::min(count, (reader->size - reader->pos) / size);
    std::memcpy(ptr, reader->data + reader->pos, elements * size);
    reader->pos += elements * size;
    return elements;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(reader->pos)
                                        : static_cast<int64_t>(reader->size);
    // An unknown whence got the end as its base above and is refused before that is used.
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return -1;
    int64_t target = base + offset;
    // The end itself is a valid place: vorbisfile seeks there to learn the length.
    if (target < 0 || target > static_cast<int64_t>(reader->size))
        return -1;
    reader->pos = static_cast<size_t>(target);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<MemoryReader*>(source)->pos);
}

bool LooksLikeMp3(const uint8_t* data, size_t size)
{
    if (size >= 3 && std::memcmp(data, "ID3", 3) == 0)
        return true;
    // An MPEG frame starts with eleven set bits: all of the first byte and the top three of the
    // second, so FF FB passes and FF 1B does not.
    return size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0;
}

} // namespace

bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound* out)
{
    MemoryReader reader{data, size, 0};
    ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) < 0)
        return false;
    bool ok = false;
    vorbis_info* info = ov_info(&file, -1);
    ogg_int64_t total = ov_pcm_total(&file, -1);
    // The limit is divided instead of the total multiplied, so nothing can overflow: stereo allows
    // 0x0FFFFFFF / 4 = 67108863 frames. A negative total is an error code and must be refused
    // before the cast.
    if (info && (info->channels == 1 || info->channels == 2) && info->rate >= AUDIO_MIN_FREQUENCY &&
        info->rate <= AUDIO_MAX_FREQUENCY && total >= 0 &&
        static_cast<uint64_t>(total) <= MAX_DECODED_BYTES / (2u * static_cast<uint32_t>(info->channels)))
    {
        out->format = AudioFormat{info->channels, 16, static_cast<int>(info->rate)};
        out->pcm.resize(static_cast<size_t>(total) * 2 * static_cast<size_t>(info->channels));
        size_t done = 0;
        int section = 0;
        while (done < out->pcm.size())
        {
            int want = static_cast<int>(std::min<size_t>(out->pcm.size() - done, 1 << 20));
            long n = ov_read(&file, reinterpret_cast<char*>(out->pcm.data() + done), want, 0, 2, 1, &section);
            // Both the end (0) and an error, a hole among them, stop the loop.
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // A sound shorter than its stated total is refused, not padded with the zeros from resize.
        ok = done == out->pcm.size();
    }
    ov_clear(&file);
    return ok;
}

bool DecodeWave(const uint8_t* data, size_t size, DecodedSound* out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t pos = 12;
    // pos never passes size here; the subtraction is unsigned and would wrap otherwise.
    while (size - pos >= 8)
    {
        const uint8_t* chunk = data + pos;
        uint32_t length = ReadLE32(chunk + 4);
        size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (length < 16 || size - body < 16 || ReadLE16(data + body) != 1)
                return false;
            out->format.channels = ReadLE16(data + body + 2);
            out->format.samplesPerSecond =
                static_cast<int>(std::min<uint32_t>(ReadLE32(data + body + 4), 1u << 30));
            out->format.bitsPerSample = ReadLE16(data + body + 14);
            if (!IsSupportedAudioFormat(out->format))
                return false;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                return false;
            // A data chunk that claims more than the file holds is cut to what is there, then to
            // whole frames: with a BlockAlign of 4, 1003 bytes become 1000.
            size_t bytes = std::min<size_t>(length, size - body);
            bytes -= bytes % static_cast<size_t>(out->format.BlockAlign());
            if (bytes == 0 || bytes > MAX_DECODED_BYTES)
                return false;
            out->pcm.assign(data + body, data + body + bytes);
            return true;
        }
        // Other chunks must fit completely. This also keeps the sum below from overflowing.
        if (length > size - body)
            return false;
        // Chunks start at even places: one at 12 with a length of 5 has its body at 20 and the
        // next chunk at 26. The pad byte can lead one past the end, which the check below catches.
        pos = body + length + (length & 1);
        if (pos > size)
            return false;
    }
    return false;
}

// Appends to out->pcm without clearing it, so it must come in empty.
bool DecodeMp3(const uint8_t* data, size_t size, DecodedSound* out)
{
    mpg123_handle* handle = NewMp3Handle();
    if (!handle)
        return false;
    bool ok = false;
    if (mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK)
    {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        bool formatKnown = false;
        for (;;)
        {
            off_t frameNumber = 0;
            unsigned char* audio = nullptr;
            size_t bytes = 0;
            int result = mpg123_decode_frame(handle, &frameNumber, &audio, &bytes);
            // libmpg123 reports the format before the first audio. A second report means a change,
            // and as one buffer has one format, the sound ends there.
            if (result == MPG123_NEW_FORMAT)
            {
                if (formatKnown)
                    break;
                mpg123_getformat(handle, &rate, &channels, &encoding);
                formatKnown = true;
                continue;
            }
            // The end of the fed data arrives here too, as a request for more. What was decoded up
            // to then is kept, and so it is at the size limit below.
            if (result != MPG123_OK)
                break;
            if (out->pcm.size() + bytes > MAX_DECODED_BYTES)
                break;
            out->pcm.insert(out->pcm.end(), audio, audio + bytes);
        }
        out->format = AudioFormat{channels, 16, static_cast<int>(rate)};
        ok = formatKnown && !out->pcm.empty() && IsSupportedAudioFormat(out->format);
    }
    mpg123_delete(handle);
    return ok;
}

bool DecodeSoundFile(const uint8_t* data, size_t size, DecodedSound* out)
{
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return DecodeOggVorbis(data, size, out);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return DecodeWave(data, size, out);
    if (LooksLikeMp3(data, size))
        return DecodeMp3(data, size, out);
    return false;
}

std::unique_ptr<AudioBuffer> MakeBufferFromSound(const DecodedSound& sound)
{
    auto buffer = AudioMixer::Instance().CreateBuffer(sound.format, static_cast<uint32_t>(sound.pcm.size()));
    if (!buffer)
        return nullptr;
    void* dest = nullptr;
    uint32_t length = 0;
    if (!buffer->Lock(0, buffer->Size(), &dest, &length))
        return nullptr;
    // The samples are copied, so the DecodedSound may go away once the buffer is made.
    std::memcpy(dest, sound.pcm.data(), length);
    buffer->Unlock();
    return buffer;
}

} // namespace Platform
