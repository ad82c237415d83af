#pragma once
// A sound buffer of the process's audio mixer, in the manner of a static DirectSound buffer.
//
//   AudioMixer::CreateBuffer(format, bytes)   a buffer with its own sample data (silence)
//   AudioMixer::DuplicateBuffer(buffer)       a second voice over the same sample data
//
// Each buffer is one voice: its own volume (hundredths of a decibel, -10000..0), pan
// (-10000 left .. 10000 right, the far side attenuated), frequency (100..100000 Hz, resampled to the
// output rate), play position, looping and status. The data is written through Lock/Unlock and
// shared by every duplicate. A buffer removes itself from the mixer when destroyed.

#include <cstdint>
#include <memory>

namespace Platform
{

struct AudioFormat
{
    int channels = 1;
    int bitsPerSample = 16;
    int samplesPerSecond = 22050;
    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

constexpr int AUDIO_MIN_FREQUENCY = 100;
constexpr int AUDIO_MAX_FREQUENCY = 100000;
constexpr int AUDIO_VOLUME_MIN = -10000;
constexpr int AUDIO_PAN_RIGHT = 10000;
constexpr uint32_t AUDIO_STATUS_PLAYING = 0x1;
constexpr uint32_t AUDIO_STATUS_LOOPING = 0x4;

// True for the formats a buffer accepts: 1 or 2 channels, 8 or 16 bits, 100..100000 Hz.
bool IsSupportedAudioFormat(const AudioFormat& format);

struct AudioSampleData;
struct AudioVoice;
class AudioMixer;

class AudioBuffer
{
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const AudioFormat& Format() const;
    uint32_t Size() const;
    uint32_t Frames() const;

    // The whole data only (offset 0); the pointer stays valid for the buffer's life.
    bool Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t* length);
    bool Unlock();

    void SetVolume(int centibels);
    int GetVolume() const;
    // A linear gain in place of the centibel volume (1.0 = full), for the music stand-ins.
    void SetGain(float gain);
    void SetPan(int pan);
    int GetPan() const;
    void SetFrequency(int hertz);
    int GetFrequency() const;
    // Looping plays frames [start, start + length) again after the end; the first pass plays from the
    // current position. Defaults to the whole buffer.
    void SetLoopRegion(uint32_t startFrame, uint32_t lengthFrames);

    bool Play(bool looping);
    void Stop();
    // Keeps the position; Play resumes from it.
    void SetCurrentPosition(uint32_t byteOffset);
    uint32_t GetCurrentPosition() const;
    uint32_t GetStatus() const;

private:
    friend class AudioMixer;
    AudioBuffer(AudioMixer* mixer, std::shared_ptr<AudioSampleData> data);

    AudioMixer* mMixer;
    std::unique_ptr<AudioVoice> mVoice;
};

} // namespace Platform
