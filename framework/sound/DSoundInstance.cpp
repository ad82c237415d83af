/*
 * Combines an instance's own volume and pan with the base values of its sound and the manager's
 * master volume, and passes the result to its buffer. Without a buffer the calls keep their state
 * but make no sound. Release stops and marks the instance; DSoundManager destroys it later, when
 * IsReleased returns true.
 */
#include "DSoundInstance.h"

#include "AudioBuffer.h"
#include "DSoundManager.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

// At 1.0 the result is 0, at 0.5 it is -605, and at 0.04 it would be -2021 and so becomes -10000.
int VolumeToCentibels(double volume)
{
    // Below 0 (and NaN) the logarithm has no value to convert; above the bound it would not fit.
    volume = volume > 0 ? std::min(volume, 1e9) : 0.0;
    int centibels = static_cast<int>((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    if (centibels < -2000)
        centibels = -10000;
    return centibels;
}

DSoundInstance::DSoundInstance(DSoundManager* manager, Platform::AudioBuffer* source,
                               std::unique_ptr<Platform::AudioBuffer> duplicate)
    : mManager(manager), mSourceBuffer(source), mBuffer(std::move(duplicate))
{
    if (mBuffer)
        mBaseFrequency = static_cast<uint32_t>(mBuffer->GetFrequency());
    ApplyVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::ApplyVolume()
{
    if (!mBuffer)
        return;
    mBuffer->SetVolume(VolumeToCentibels(mVolume * mBaseVolume * mManager->GetMasterVolume()));
}

void DSoundInstance::ApplyPan()
{
    if (mBuffer)
        mBuffer->SetPan(mPan + mBasePan);
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::AdjustPitch(double semitones)
{
    if (!mBuffer)
        return;
    // Worked from mBaseFrequency rather than the present rate, so repeated calls do not add up.
    // From 44100, 24 semitones ask for 176400 and get 100000.
    double frequency = std::pow(1.0594630943592953, semitones) * mBaseFrequency;
    frequency = std::clamp(frequency, 100.0, 100000.0);
    mBuffer->SetFrequency(static_cast<int>(frequency));
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop clears mAutoRelease, so the flag has to be set after it.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mBuffer)
        return false;
    return mBuffer->Play(looping);
}

void DSoundInstance::Stop()
{
    if (!mBuffer)
        return;
    mBuffer->Stop();
    mBuffer->SetCurrentPosition(0);
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mBuffer)
        return false;
    return (mBuffer->GetStatus() & Platform::AUDIO_STATUS_PLAYING) != 0;
}

// Asking may itself release: an auto-release sound that has played and is no longer playing is
// released here. One without a buffer counts as finished once Play was called.
bool DSoundInstance::IsReleased()
{
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume()
{
    return mVolume;
}

} // namespace Tesk
