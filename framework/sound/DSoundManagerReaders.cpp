/*
 * Decodes WAV, Ogg Vorbis, AU and MP3 files into mixer buffers for DSoundManager. Each reader
 * works out the format, creates and locks a buffer of the decoded size, fills it, unlocks it and
 * hands it to InstallBuffer. That last step is reached after success, so a failed read leaves what
 * the id held untouched. The WAV, AU and Ogg readers take their bytes through the pak file
 * functions, the last by way of callbacks given to vorbisfile.
 */
#include "DSoundManager.h"

#include "AudioBuffer.h"
#include "MusicSamples.h"
#include "PakFile.h"
#include "PlatformFiles.h"
#include "WaveFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tesk
{

namespace
{

// Closes a pak file on every way out.
struct PakFileCloser
{
    PakFileHandle* handle;
    ~PakFileCloser()
    {
        if (handle)
            PakFileClose(handle);
    }
};

// AU headers store numbers with the high byte first: 00 00 00 18 gives 24.
uint32_t ReadBE32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The low seven bits are stored inverted, and a set top bit means positive, so 255 and 127 both
// give 0.
int16_t MuLawToLinear(uint8_t b)
{
    int u = 127 - (b & 127);
    int exponent = u >> 4;
    int mantissa = u & 15;
    int magnitude = (((mantissa * 8) + 128) << exponent) - 128;
    return static_cast<int16_t>(b >= 128 ? magnitude : -magnitude);
}

size_t OggRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    return static_cast<size_t>(PakFileRead(ptr, static_cast<int>(size), static_cast<int>(count),
                                           static_cast<PakFileHandle*>(source)));
}

int OggClose(void* source)
{
    return PakFileClose(static_cast<PakFileHandle*>(source));
}

long OggTell(void* source)
{
    return PakFileTell(static_cast<PakFileHandle*>(source));
}

int OggSeekCallback(void* source, ogg_int64_t offset, int whence)
{
    if (!source)
        return -1;
    return PakFileSeek(static_cast<PakFileHandle*>(source), static_cast<int>(offset), whence);
}

int OpenOggOverPak(PakFileHandle* handle, OggVorbis_File* file, const char* initial, long initialBytes)
{
    // Giving OggClose here means that ov_clear closes the pak file after a successful open.
    ov_callbacks callbacks{OggRead, OggSeekCallback, OggClose, OggTell};
    return ov_open_callbacks(handle, file, initial, initialBytes, callbacks);
}

} // namespace

bool GetSourceFileTime(const std::string& path, FILETIME* out)
{
    *out = FILETIME{0, 0};
    Platform::FileInfo info;
    if (!Platform::GetFileInfo(path, &info) || info.isDirectory)
        return false;
    *out = info.lastWriteTime;
    return true;
}

bool DSoundManager::ReadWaveFile(int id, const std::string& path)
{
    PakFileCloser file{PakFileOpen(path.c_str(), "rb")};
    if (!file.handle)
        return false;
    WaveInfo info;
    if (!ReadWaveHeader(file.handle, &info))
        return false;
    auto buffer = CreateBuffer(info.format, info.dataSize);
    void* data = nullptr;
    uint32_t length = 0;
    if (!buffer || !buffer->Lock(0, info.dataSize, &data, &length))
        return false;
    // The result is kept until the buffer is unlocked, so a failed read still leaves no lock
    // behind.
    bool read = ReadWaveData(file.handle, info, data);
    if (!buffer->Unlock() || !read)
        return false;
    InstallBuffer(id, std::move(buffer));
    return true;
}

bool DSoundManager::ReadOggFile(int id, const std::string& path)
{
    PakFileHandle* handle = PakFileOpen(path.c_str(), "rb");
    if (!handle)
        return false;
    OggVorbis_File file;
    if (OpenOggOverPak(handle, &file, nullptr, 0) < 0)
    {
        // A failed open does not close its source, so it is done here. After a good open the file
        // belongs to vorbisfile.
        PakFileClose(handle);
        return false;
    }
    bool ok = false;
    vorbis_info* info = ov_info(&file, -1);
    ogg_int64_t total = ov_pcm_total(&file, -1);
    // Dividing the limit instead of multiplying the total keeps the check free of overflow. With
    // two channels a frame takes 4 bytes, so total may be at most a quarter of MAX_SOUND_BYTES,
    // and the size below stays within the limit.
    if (info && (info->channels == 1 || info->channels == 2) && info->rate >= Platform::AUDIO_MIN_FREQUENCY &&
        info->rate <= Platform::AUDIO_MAX_FREQUENCY && total > 0 &&
        static_cast<uint64_t>(total) <= MAX_SOUND_BYTES / (2u * static_cast<uint32_t>(info->channels)))
    {
        Platform::AudioFormat format{info->channels, 16, static_cast<int>(info->rate)};
        uint32_t size = static_cast<uint32_t>(total) * 2u * static_cast<uint32_t>(info->channels);
        auto buffer = CreateBuffer(format, size);
        void* data = nullptr;
        uint32_t length = 0;
        if (buffer && buffer->Lock(0, size, &data, &length))
        {
            char* out = static_cast<char*>(data);
            int64_t remaining = length;
            int section = 0;
            while (remaining > 0)
            {
                int want = static_cast<int>(std::min<int64_t>(remaining, 1 << 20));
                // ov_read may give back fewer bytes than asked for, so the loop goes on until the
                // buffer is full. The arguments ask for little-endian signed 16-bit samples.
                long n = ov_read(&file, out, want, 0, 2, 1, &section);
                if (n <= 0)
                    break;
                out += n;
                remaining -= n;
            }
            buffer->Unlock();
            // An end of data or an error before the buffer is full leaves remaining above 0, and
            // the sound is refused.
            ok = remaining == 0;
            if (ok)
                InstallBuffer(id, std::move(buffer));
        }
    }
    ov_clear(&file);
    return ok;
}

bool DSoundManager::ReadAuFile(int id, const std::string& path)
{
    PakFileCloser file{PakFileOpen(path.c_str(), "rb")};
    if (!file.handle)
        return false;
    PakFileSeek(file.handle, 0, SEEK_END);
    int fileSize = PakFileTell(file.handle);
    PakFileSeek(file.handle, 0, SEEK_SET);
    uint8_t header[24];
    if (fileSize < 24 || PakFileRead(header, 1, 24, file.handle) != 24 || std::memcmp(header, ".snd", 4) != 0)
        return false;
    uint32_t offset = ReadBE32(header + 4);
    uint32_t dataSize = ReadBE32(header + 8);
    uint32_t encoding = ReadBE32(header + 12);
    uint32_t rate = ReadBE32(header + 16);
    uint32_t channels = ReadBE32(header + 20);
    if (encoding != 1 && encoding != 2)
        return false;
    // The samples may start later than the 24-byte header ends, but not inside it or past the end
    // of the file.
    if (offset < 24 || offset > static_cast<uint32_t>(fileSize))
        return false;
    uint32_t available = static_cast<uint32_t>(fileSize) - offset;
    // All bits set means the size was not known when the file was written: the data runs to the end.
    if (dataSize == 0xFFFFFFFFu)
        dataSize = available;
    // The header's rate is an unsigned 32-bit number; capping it at 2 to the 30th keeps the cast
    // from turning it negative before the format check.
    Platform::AudioFormat format{static_cast<int>(channels), encoding == 1 ? 16 : 8,
                                 static_cast<int>(std::min<uint32_t>(rate, 1u << 30))};
    // Half of MAX_SOUND_BYTES is the bound for both encodings, since mu-law doubles the data.
    if (channels < 1 || channels > 2 || !Platform::IsSupportedAudioFormat(format) || dataSize > available ||
        dataSize == 0 || dataSize > MAX_SOUND_BYTES / 2)
        return false;
    if (PakFileSeek(file.handle, static_cast<int>(offset), SEEK_SET) != 0)
        return false;
    // Encoding 1 is mu-law, and each byte becomes a 16-bit sample: 8000 bytes of data need a
    // 16000-byte buffer. Encoding 2 is 8-bit and keeps its size.
    uint32_t size = encoding == 1 ? dataSize * 2 : dataSize;
    auto buffer = CreateBuffer(format, size);
    void* data = nullptr;
    uint32_t length = 0;
    if (!buffer || !buffer->Lock(0, size, &data, &length))
        return false;
    std::vector<uint8_t> input(dataSize);
    int read = PakFileRead(input.data(), 1, static_cast<int>(dataSize), file.handle);
    PakFileClose(file.handle);
    // Cleared so that PakFileCloser does not close the file a second time.
    file.handle = nullptr;
    if (encoding == 1)
    {
        auto* out = static_cast<int16_t*>(data);
        for (uint32_t i = 0; i < dataSize; ++i)
            out[i] = MuLawToLinear(input[i]);
    }
    else
    {
        // AU stores 8-bit samples signed, 8-bit buffers hold them unsigned.
        auto* out = static_cast<uint8_t*>(data);
        // Flipping the top bit adds 128: signed -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        for (uint32_t i = 0; i < dataSize; ++i)
            out[i] = static_cast<uint8_t>(input[i] ^ 0x80);
    }
    if (!buffer->Unlock() || read != static_cast<int>(dataSize))
        return false;
    InstallBuffer(id, std::move(buffer));
    return true;
}

bool DSoundManager::ReadMp3File(int id, const std::string& path)
{
    if (!mFModEnabled)
        return false;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    Platform::MusicSample* sample = samples.LoadSample(path);
    if (!sample)
        return false;
    uint32_t mode = samples.GetMode(sample);
    Platform::AudioFormat format{(mode & Platform::MUSIC_SAMPLE_MONO) ? 1 : 2,
                                 (mode & Platform::MUSIC_SAMPLE_8BITS) ? 8 : 16,
                                 samples.GetDefaultFrequency(sample)};
    // Counted in 64 bits so that a long sample cannot wrap round to a small size; one above
    // MAX_SOUND_BYTES gets no buffer and the read fails.
    uint64_t size =
        static_cast<uint64_t>(samples.GetLength(sample)) * static_cast<uint64_t>(format.BlockAlign());
    auto buffer = size <= MAX_SOUND_BYTES ? CreateBuffer(format, static_cast<uint32_t>(size)) : nullptr;
    bool ok = false;
    void* data = nullptr;
    uint32_t length = 0;
    if (buffer && buffer->Lock(0, static_cast<uint32_t>(size), &data, &length))
    {
        void* first = nullptr;
        void* second = nullptr;
        uint32_t firstLength = 0;
        uint32_t secondLength = 0;
        if (samples.LockSample(sample, 0, static_cast<uint32_t>(size), &first, &second, &firstLength,
                               &secondLength))
        {
            std::memcpy(data, first, std::min(firstLength, length));
            samples.UnlockSample(sample);
            ok = true;
        }
        // Unlock stands first so that it is called whatever ok holds; the other order would skip
        // it after a failure.
        ok = buffer->Unlock() && ok;
    }
    samples.FreeSample(sample);
    if (ok)
        InstallBuffer(id, std::move(buffer));
    return ok;
}

} // namespace Tesk
