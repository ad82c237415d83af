#pragma once
// The sound effects of the application: sounds loaded under ids 0..255, played as instances on 32
// channels, with a base volume and pan per id, a master volume and the system volume.

#include "WindowTypes.h"

#include <string>

namespace Tesk
{

class SoundInstance;

class SoundManager
{
public:
    virtual ~SoundManager() = default;

    virtual bool IsInitialized() = 0;
    // The id of the sound: the one already loaded under this name, else the highest free id;
    // -1 when no id is free or loading fails.
    virtual int LoadSound(const std::string& name) = 0;
    virtual bool LoadSoundAt(int id, const std::string& name) = 0;
    // Stops and deletes the sound's channels, frees the sound and its name; false when nothing was
    // loaded under the id.
    virtual bool ReleaseSound(int id) = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual bool SetBaseVolume(int id, double volume) = 0;
    virtual bool SetBasePan(int id, int pan) = 0;
    // Null when the id is empty or every channel is busy.
    virtual SoundInstance* GetSoundInstance(int id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetSystemVolume() = 0;
    virtual void SetSystemVolume(double volume) = 0;
    virtual void Flush() = 0;
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};

} // namespace Tesk
