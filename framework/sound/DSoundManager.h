#pragma once
// The sound manager over the process's audio mixer. Without a window or an audio output it is a
// silent manager: loads succeed, instances accept every call, nothing is heard.

#include "DSoundInstance.h"
#include "SoundManager.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Platform
{
class AudioBuffer;
class AudioOutput;
struct AudioFormat;
} // namespace Platform

namespace Tesk
{

constexpr int MAX_SOUNDS = 256;
constexpr int MAX_CHANNELS = 32;

// The last-write time of a disk file; false (and a zero time) when it cannot be opened.
bool GetSourceFileTime(const std::string& path, FILETIME* out);

class DSoundManager : public SoundManager
{
public:
    DSoundManager(HWND window, bool useFMod);
    ~DSoundManager() override;

    bool IsInitialized() override;
    int LoadSound(const std::string& name) override;
    bool LoadSoundAt(int id, const std::string& name) override;
    bool ReleaseSound(int id) override;
    void SetMasterVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetSystemVolume() override;
    void SetSystemVolume(double volume) override;
    void Flush() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    // Readers: on true the id holds the whole decoded sound.
    bool ReadWaveFile(int id, const std::string& path);
    bool ReadOggFile(int id, const std::string& path);
    bool ReadAuFile(int id, const std::string& path);
    bool ReadMp3File(int id, const std::string& path);

    double GetMasterVolume() const { return mMasterVolume; }
    // The id's buffer, null when the id is free.
    const Platform::AudioBuffer* GetBuffer(int id) const;

private:
    std::unique_ptr<Platform::AudioBuffer> CreateBuffer(const Platform::AudioFormat& format, uint32_t bytes);
    void InstallBuffer(int id, std::unique_ptr<Platform::AudioBuffer> buffer);
    int FindFreeChannel();

    std::recursive_mutex mLock;
    std::unique_ptr<Platform::AudioBuffer> mBuffers[MAX_SOUNDS];
    std::string mNames[MAX_SOUNDS];
    double mBaseVolume[MAX_SOUNDS];
    int mBasePan[MAX_SOUNDS];
    std::unique_ptr<DSoundInstance> mChannels[MAX_CHANNELS];
    double mMasterVolume = 1.0;
    uint32_t mLastReapTick = 0;
    std::shared_ptr<Platform::AudioOutput> mDevice;
    bool mFModEnabled;
};

} // namespace Tesk
