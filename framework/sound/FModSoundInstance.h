#pragma once
// A minimal sound instance over a stream of the sample stand-in: it only starts its stream on any
// free channel. Nothing in the program hands it a stream, and it leaves the base volume, pan, pitch
// and volume query to a subclass, so it stays abstract.

#include "SoundInstance.h"

namespace Platform
{
struct MusicSample;
}

namespace Tesk
{

class FModSoundInstance : public SoundInstance
{
public:
    Platform::MusicSample* mStream = nullptr;

    void Release() override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    // False without a stream; otherwise the stream starts on any free channel (the outcome is not
    // examined) and the result is true.
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override {}
    bool IsPlaying() override { return true; }
    bool IsReleased() override { return false; }
};

} // namespace Tesk
