#pragma once
// The process's one audio mixer: every AudioBuffer and AudioStream that plays is a voice of it. An
// output (SDL2 or the null output, AudioOutput.h) pulls 16-bit stereo frames at AUDIO_OUTPUT_RATE
// from Mix.
//
// The tables are locked: sounds are made on the loading thread while the output's thread mixes.
// The system volume is a gain over the whole mix, inside this process only.

#include "AudioBuffer.h"
#include "SimdForms.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{

constexpr int AUDIO_OUTPUT_RATE = 44100;

class AudioStream;

// The mix's resampling loops: n output frames added into acc (interleaved left, right) from source
// frames from pos on, step apart, each of whose interpolation partner (index + 1) exists. The
// forms by level for mono and stereo sources.
using AudioMixForm = void (*)(const int16_t* src, uint64_t pos, uint64_t step, float left, float right,
                              float* acc, int n);
SimdForms<AudioMixForm> AudioMixMonoForms();
SimdForms<AudioMixForm> AudioMixStereoForms();

class AudioMixer
{
public:
    static AudioMixer& Instance();

    // Null for an unsupported format, a size of 0 or above 0x0FFFFFFF bytes, or when the buffer limit
    // is reached.
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes);
    // Null when the buffer limit is reached.
    std::unique_ptr<AudioBuffer> DuplicateBuffer(const AudioBuffer& source);

    // The most buffers (voices) that may exist at once; 4096 by default.
    void SetBufferLimit(int limit);
    int LiveBuffers() const;

    // Mixes `frames` stereo frames (interleaved left, right) into out, advancing every voice.
    void Mix(int16_t* out, int frames);

    void SetSystemVolume(double volume);
    double GetSystemVolume() const;

    int PlayingVoices() const;
    // The output's own clock: every frame Mix has made since the process started.
    uint64_t MixedFrames() const;

private:
    friend class AudioBuffer;
    friend class AudioStream;
    AudioMixer();

    bool ReserveBuffer();
    void ReleaseBuffer();
    void StartVoice(AudioVoice* voice);
    void StopVoice(AudioVoice* voice);
    void MixVoice(AudioVoice& voice, float* acc, int frames);
    void StartStream(AudioStream* stream);
    void StopStream(AudioStream* stream);
    static void MixStream(AudioStream& stream, float* acc, int frames);

    mutable std::mutex mLock;
    std::vector<AudioVoice*> mPlaying;
    std::vector<AudioStream*> mStreams;
    double mSystemVolume = 1.0;
    int mBufferLimit = 4096;
    int mLiveBuffers = 0;
    std::vector<float> mAccumulator;
    uint64_t mMixedFrames = 0;
};

} // namespace Platform
