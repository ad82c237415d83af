/*
 * Passes frames from a producer to the mixer through a ring addressed by two running counts, taken
 * modulo its size only to find a place in it. The producer's calls work on atomics alone, while
 * gain and playing state change under the mixer's lock.
 */
#include "AudioStream.h"

#include "AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace Platform
{

AudioStream::AudioStream() : mRing(2 * static_cast<size_t>(RING_FRAMES)) {}

AudioStream::~AudioStream()
{
    Stop();
}

uint32_t AudioStream::Free() const
{
    uint64_t used = mWritten.load(std::memory_order_relaxed) - mConsumed.load(std::memory_order_acquire);
    return RING_FRAMES - static_cast<uint32_t>(used);
}

void AudioStream::Write(const int16_t* frames, uint32_t count)
{
    const uint64_t written = mWritten.load(std::memory_order_relaxed);
    const uint32_t start = static_cast<uint32_t>(written % RING_FRAMES);
    // A write past the ring's end goes in two parts: at 16000 written, 1000 frames split into 384
    // at the end and 616 at the start.
    const uint32_t first = std::min(count, RING_FRAMES - start);
    std::memcpy(mRing.data() + 2 * static_cast<size_t>(start), frames, 4 * static_cast<size_t>(first));
    std::memcpy(mRing.data(), frames + 2 * static_cast<size_t>(first),
                4 * static_cast<size_t>(count - first));
    // Stored after both copies, so whoever acquires the new count also sees its samples.
    mWritten.store(written + count, std::memory_order_release);
}

void AudioStream::MarkEnded()
{
    mEnded.store(true, std::memory_order_release);
}

uint64_t AudioStream::Written() const
{
    return mWritten.load(std::memory_order_acquire);
}

uint64_t AudioStream::Consumed() const
{
    return mConsumed.load(std::memory_order_acquire);
}

void AudioStream::Play()
{
    AudioMixer& mixer = AudioMixer::Instance();
    std::lock_guard<std::mutex> guard(mixer.mLock);
    if (!mPlaying)
        mixer.StartStream(this);
}

void AudioStream::Stop()
{
    AudioMixer& mixer = AudioMixer::Instance();
    std::lock_guard<std::mutex> guard(mixer.mLock);
    if (mPlaying)
        mixer.StopStream(this);
}

bool AudioStream::IsPlaying() const
{
    std::lock_guard<std::mutex> guard(AudioMixer::Instance().mLock);
    return mPlaying;
}

void AudioStream::SetGain(float gain)
{
    std::lock_guard<std::mutex> guard(AudioMixer::Instance().mLock);
    mGain = std::max(gain, 0.0f);
}

void AudioStream::Discard()
{
    // Catches up with the written count instead of zeroing both, so neither count runs backwards;
    // dropped frames count as consumed.
    mConsumed.store(mWritten.load(std::memory_order_acquire), std::memory_order_release);
    mEnded.store(false, std::memory_order_release);
}

} // namespace Platform
