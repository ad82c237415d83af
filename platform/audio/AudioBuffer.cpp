/*
 * Gives each sound buffer its controls by editing an AudioVoice that the mixer reads while it
 * mixes. Setters convert volume, pan and frequency into the left and right gains and the
 * fixed-point step MixVoice uses, under the mixer's mLock so that a mix never sees half a change.
 * Play and Stop put the voice on the mixer's playing list or take it off. The sample data is held
 * by shared pointer, so duplicates use the same samples and the last owner frees them.
 */
#include "AudioBuffer.h"

#include "AudioMixer.h"
#include "AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// Hundredths of a decibel to a linear factor: -2000 is -20 dB and gives 10^-1 = 0.1. The minimum
// gives true silence instead of the 0.00001 the formula would yield.
float CentibelsToGain(int centibels)
{
    if (centibels <= AUDIO_VOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

// Has to run after each change of gain or pan, with the mixer's lock held. A pan of 2000 leaves
// the right side alone and multiplies the left by 0.1.
void UpdateGains(AudioVoice& voice)
{
    float left = voice.gain;
    float right = voice.gain;
    if (voice.pan > 0)
        left *= CentibelsToGain(-voice.pan);
    else if (voice.pan < 0)
        right *= CentibelsToGain(voice.pan);
    voice.gainLeft = left;
    voice.gainRight = right;
}

void UpdateStep(AudioVoice& voice)
{
    // Source frames per output frame, with 32 fraction bits. A frequency equal to the output rate
    // gives exactly 1 << 32, which lets the mixer add samples without interpolating.
    voice.step = (static_cast<uint64_t>(voice.frequency) << 32) / AUDIO_OUTPUT_RATE;
}

} // namespace

bool IsSupportedAudioFormat(const AudioFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.samplesPerSecond >= AUDIO_MIN_FREQUENCY && format.samplesPerSecond <= AUDIO_MAX_FREQUENCY;
}

AudioBuffer::AudioBuffer(AudioMixer* mixer, std::shared_ptr<AudioSampleData> data)
    : mMixer(mixer), mVoice(std::make_unique<AudioVoice>())
{
    // Format and frame count are read before data is moved into the voice, as the pointer is empty
    // afterwards.
    mVoice->frequency = data->format.samplesPerSecond;
    mVoice->loopEnd = data->frames;
    mVoice->data = std::move(data);
    UpdateStep(*mVoice);
}

AudioBuffer::~AudioBuffer()
{
    // The mixer's list holds a plain pointer to the voice, so it must be off the list before
    // mVoice is freed.
    Stop();
    mMixer->ReleaseBuffer();
}

const AudioFormat& AudioBuffer::Format() const
{
    return mVoice->data->format;
}

uint32_t AudioBuffer::Size() const
{
    return mVoice->data->bytes;
}

uint32_t AudioBuffer::Frames() const
{
    return mVoice->data->frames;
}

bool AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t* length)
{
    AudioSampleData& sample = *mVoice->data;
    // Written as a subtraction because offset + bytes could wrap around in 32 bits.
    if (offset > sample.bytes || bytes > sample.bytes - offset)
        return false;
    uint8_t* base =
        sample.format.bitsPerSample == 8 ? sample.raw8.data() : reinterpret_cast<uint8_t*>(sample.pcm.data());
    *data = base + offset;
    *length = bytes;
    return true;
}

// An 8-bit buffer is written through raw8, which the mixer does not read, so new data is heard
// only after this conversion. It covers the whole buffer: 128 becomes 0, 0 becomes -32768 and 255
// becomes 32512. For 16-bit data Lock hands out pcm itself and nothing is left to do.
bool AudioBuffer::Unlock()
{
    AudioSampleData& sample = *mVoice->data;
    if (sample.format.bitsPerSample == 8)
    {
        std::lock_guard<std::mutex> guard(mMixer->mLock);
        const uint8_t* in = sample.raw8.data();
        int16_t* out = sample.pcm.data();
        for (size_t i = 0, n = sample.raw8.size(); i < n; ++i)
            out[i] = static_cast<int16_t>((in[i] - 128) * 256);
    }
    return true;
}

void AudioBuffer::SetVolume(int centibels)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    mVoice->volume = std::clamp(centibels, AUDIO_VOLUME_MIN, 0);
    mVoice->gain = CentibelsToGain(mVoice->volume);
    UpdateGains(*mVoice);
}

int AudioBuffer::GetVolume() const
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    return mVoice->volume;
}

// Replaces the gain SetVolume derived but leaves volume as it was, so GetVolume still reports the
// last centibel value. Gains above 1 are allowed.
void AudioBuffer::SetGain(float gain)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    mVoice->gain = std::max(gain, 0.0f);
    UpdateGains(*mVoice);
}

void AudioBuffer::SetPan(int pan)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    mVoice->pan = std::clamp(pan, -AUDIO_PAN_RIGHT, AUDIO_PAN_RIGHT);
    UpdateGains(*mVoice);
}

int AudioBuffer::GetPan() const
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    return mVoice->pan;
}

void AudioBuffer::SetFrequency(int hertz)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    mVoice->frequency = std::clamp(hertz, AUDIO_MIN_FREQUENCY, AUDIO_MAX_FREQUENCY);
    UpdateStep(*mVoice);
}

int AudioBuffer::GetFrequency() const
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    return mVoice->frequency;
}

void AudioBuffer::SetLoopRegion(uint32_t startFrame, uint32_t lengthFrames)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    uint32_t frames = mVoice->data->frames;
    // Of 1000 frames, start 900 with length 500 becomes 900 to 1000. An empty region, such as one
    // starting at 1000, falls back to the whole buffer.
    startFrame = std::min(startFrame, frames);
    lengthFrames = std::min(lengthFrames, frames - startFrame);
    if (lengthFrames == 0)
    {
        startFrame = 0;
        lengthFrames = frames;
    }
    mVoice->loopStart = startFrame;
    mVoice->loopEnd = startFrame + lengthFrames;
}

bool AudioBuffer::Play(bool looping)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    mVoice->looping = looping;
    // A playing voice only takes the new looping flag; starting it again would list and mix it
    // twice.
    if (!mVoice->playing)
        mMixer->StartVoice(mVoice.get());
    return true;
}

void AudioBuffer::Stop()
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    if (mVoice->playing)
        mMixer->StopVoice(mVoice.get());
}

void AudioBuffer::SetCurrentPosition(uint32_t byteOffset)
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    // Rounds down to a whole frame: with 4 bytes a frame, offset 4003 is frame 1000. The upper 32
    // bits of position hold the frame, and the fraction is cleared.
    uint32_t frame = byteOffset / static_cast<uint32_t>(mVoice->data->format.BlockAlign());
    mVoice->position = static_cast<uint64_t>(std::min(frame, mVoice->data->frames)) << 32;
}

uint32_t AudioBuffer::GetCurrentPosition() const
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    return static_cast<uint32_t>(mVoice->position >> 32) *
           static_cast<uint32_t>(mVoice->data->format.BlockAlign());
}

uint32_t AudioBuffer::GetStatus() const
{
    std::lock_guard<std::mutex> guard(mMixer->mLock);
    if (!mVoice->playing)
        return 0;
    return AUDIO_STATUS_PLAYING | (mVoice->looping ? AUDIO_STATUS_LOOPING : 0);
}

} // namespace Platform
