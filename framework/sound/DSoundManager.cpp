/*
 * Holds up to 256 loaded sounds and hands out up to 32 instances that play them. A sound id
 * indexes mBuffers, mNames and the base volume and pan; GetSoundInstance duplicates the id's
 * buffer into a free entry of mChannels, which the manager owns. Entries are taken back by
 * FindFreeChannel after the caller releases them or an auto-release sound ends. mLock is recursive
 * because locked methods call others that lock again.
 */
#include "DSoundManager.h"

#include "AudioMixer.h"
#include "AudioOutput.h"
#include "Clock.h"
#include "MusicSamples.h"
#include "Paths.h"
#include "PlatformSystem.h"

namespace Tesk
{

namespace
{

bool IsValidId(int id)
{
    // The cast turns a negative id into a large number, so one comparison covers both ends.
    return static_cast<unsigned>(id) < static_cast<unsigned>(MAX_SOUNDS);
}

} // namespace

DSoundManager::DSoundManager(HWND window, bool useFMod) : mFModEnabled(useFMod)
{
    for (int i = 0; i < MAX_SOUNDS; ++i)
    {
        mBaseVolume[i] = 1.0;
        mBasePan[i] = 0;
    }
    if (!window)
        return;
    mDevice = Platform::OpenAudioOutput();
    if (mDevice && mFModEnabled)
        Platform::MusicSamples::Instance().Open();
}

DSoundManager::~DSoundManager()
{
    // Channels and sounds go while mDevice is still held; left to the members' own destruction,
    // mDevice would be let go first, as it is declared after them.
    ReleaseChannels();
    ReleaseSounds();
    if (mDevice && mFModEnabled)
        Platform::MusicSamples::Instance().Close();
}

bool DSoundManager::IsInitialized()
{
    return mDevice != nullptr;
}

// A name already loaded gives its id back without reading the file again. The search for a free id
// runs down from 255, while GetFreeSoundId looks up from 0.
int DSoundManager::LoadSound(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (int id = 0; id < MAX_SOUNDS; ++id)
    {
        if (mBuffers[id] && mNames[id] == name)
            return id;
    }
    int id = MAX_SOUNDS - 1;
    while (id >= 0 && mBuffers[id])
        --id;
    if (id < 0)
        return -1;
    return LoadSoundAt(id, name) ? id : -1;
}

// Releases whatever the id held before the new file is looked for, so a failed load leaves the id
// empty. Without a device it succeeds with no buffer.
bool DSoundManager::LoadSoundAt(int id, const std::string& name)
{
    if (!IsValidId(id))
        return false;
    ReleaseSound(id);
    if (!mDevice)
        return true;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mNames[id] = name;
    }
    // A name such as "sounds/hit" is tried first in the cached folder; one that starts with a
    // slash, has a colon second or is at most two characters long is not.
    bool relative = name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':';
    if (relative && ReadWaveFile(id, GetAppDataFolder() + "cached\\" + name + ".wav"))
        return true;
    if (ReadWaveFile(id, name + ".wav"))
        return true;
    if (mFModEnabled && ReadMp3File(id, name + ".mp3"))
        return true;
    if (ReadOggFile(id, name + ".ogg"))
        return true;
    return ReadAuFile(id, name + ".au");
}

bool DSoundManager::ReleaseSound(int id)
{
    if (!IsValidId(id))
        return false;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mBuffers[id])
        return false;
    // The channels are found by the address of the source buffer, so they must go before that
    // buffer does. Pointers that GetSoundInstance handed out for them end here.
    for (auto& channel : mChannels)
    {
        if (channel && channel->GetSourceBuffer() == mBuffers[id].get())
            channel.reset();
    }
    mBuffers[id].reset();
    mNames[id].clear();
    return true;
}

void DSoundManager::SetMasterVolume(double volume)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Set before the loop, because ApplyVolume reads it back through GetMasterVolume.
    mMasterVolume = volume;
    for (auto& channel : mChannels)
    {
        if (channel)
            channel->ApplyVolume();
    }
}

bool DSoundManager::SetBaseVolume(int id, double volume)
{
    if (!IsValidId(id))
        return false;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Read when GetSoundInstance makes an instance; those already handed out keep their value.
    mBaseVolume[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int pan)
{
    if (!IsValidId(id))
        return false;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mBasePan[id] = pan;
    return true;
}

// The caller holds mLock. When more than 1000 ms have passed since the last sweep, released
// entries are cleared throughout; after that the first empty or released entry is taken. -1 means
// that 32 instances are in use.
int DSoundManager::FindFreeChannel()
{
    uint32_t now = static_cast<uint32_t>(Platform::MonotonicMilliseconds());
    // Unsigned subtraction survives the wrap of the tick: 500 less 4294967000 gives 796.
    if (now - mLastReapTick > 1000)
    {
        for (auto& channel : mChannels)
        {
            if (channel && channel->IsReleased())
                channel.reset();
        }
        mLastReapTick = now;
    }
    for (int i = 0; i < MAX_CHANNELS; ++i)
    {
        if (!mChannels[i])
            return i;
        if (mChannels[i]->IsReleased())
        {
            mChannels[i].reset();
            return i;
        }
    }
    return -1;
}

SoundInstance* DSoundManager::GetSoundInstance(int id)
{
    if (!IsValidId(id))
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    int slot = FindFreeChannel();
    if (slot < 0)
        return nullptr;
    Platform::AudioBuffer* source = nullptr;
    std::unique_ptr<Platform::AudioBuffer> duplicate;
    if (mDevice)
    {
        source = mBuffers[id].get();
        if (!source)
            return nullptr;
        duplicate = Platform::AudioMixer::Instance().DuplicateBuffer(*source);
        if (!duplicate)
        {
            Platform::DebugOutput("Sound " + std::to_string(id) + ": the buffer could not be duplicated\n");
            return nullptr;
        }
    }
    mChannels[slot] = std::make_unique<DSoundInstance>(this, source, std::move(duplicate));
    mChannels[slot]->SetBasePan(mBasePan[id]);
    mChannels[slot]->SetBaseVolume(mBaseVolume[id]);
    return mChannels[slot].get();
}

void DSoundManager::ReleaseSounds()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (auto& buffer : mBuffers)
        buffer.reset();
}

void DSoundManager::ReleaseChannels()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (auto& channel : mChannels)
        channel.reset();
}

double DSoundManager::GetSystemVolume()
{
    return Platform::AudioMixer::Instance().GetSystemVolume();
}

void DSoundManager::SetSystemVolume(double volume)
{
    Platform::AudioMixer::Instance().SetSystemVolume(volume);
}

void DSoundManager::Flush() {}

void DSoundManager::SetCooperativeWindow(HWND, bool) {}

void DSoundManager::StopAllSounds()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (auto& channel : mChannels)
    {
        if (!channel)
            continue;
        bool autoRelease = channel->GetAutoRelease();
        channel->Stop();
        // Stop clears the flag; without putting it back, a stopped auto-release instance would
        // hold its channel until released by hand.
        channel->SetAutoRelease(autoRelease);
    }
}

int DSoundManager::GetFreeSoundId()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (int id = 0; id < MAX_SOUNDS; ++id)
    {
        if (!mBuffers[id])
            return id;
    }
    return -1;
}

int DSoundManager::GetNumSounds()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    int count = 0;
    for (auto& buffer : mBuffers)
        count += buffer ? 1 : 0;
    return count;
}

const Platform::AudioBuffer* DSoundManager::GetBuffer(int id) const
{
    return IsValidId(id) ? mBuffers[id].get() : nullptr;
}

std::unique_ptr<Platform::AudioBuffer> DSoundManager::CreateBuffer(const Platform::AudioFormat& format,
                                                                   uint32_t bytes)
{
    return Platform::AudioMixer::Instance().CreateBuffer(format, bytes);
}

// Takes ownership of the buffer and drops the one the id held; id must lie within 0 to 255.
void DSoundManager::InstallBuffer(int id, std::unique_ptr<Platform::AudioBuffer> buffer)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mBuffers[id] = std::move(buffer);
}

} // namespace Tesk
