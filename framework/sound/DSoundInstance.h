#pragma once
// A sound instance over the instance's own duplicate of the id's mixer buffer.

#include "SoundInstance.h"

#include <cstdint>
#include <memory>

namespace Platform
{
class AudioBuffer;
}

namespace Tesk
{

class DSoundManager;

// Linear volume to hundredths of a decibel: (log10(9v + 1) - 1) x 2333 truncated, and silence
// (-10000) below -2000.
int VolumeToCentibels(double volume);

class DSoundInstance : public SoundInstance
{
public:
    // source null makes a silent instance; `duplicate` is the instance's own voice over source.
    DSoundInstance(DSoundManager* manager, Platform::AudioBuffer* source,
                   std::unique_ptr<Platform::AudioBuffer> duplicate);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    Platform::AudioBuffer* GetSourceBuffer() const { return mSourceBuffer; }
    const Platform::AudioBuffer* GetBuffer() const { return mBuffer.get(); }
    void ApplyVolume();
    void ApplyPan();
    bool GetAutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }

private:
    DSoundManager* mManager;
    Platform::AudioBuffer* mSourceBuffer;
    std::unique_ptr<Platform::AudioBuffer> mBuffer;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    uint32_t mBaseFrequency = 44100;
};

} // namespace Tesk
