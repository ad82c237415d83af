#include "MusicSamples.h"

#include "AudioMixer.h"
#include "MusicStream.h"
#include "PlatformFiles.h"
#include "SoundFileDecoder.h"

#include <algorithm>

namespace Platform
{

struct MusicSample
{
    std::unique_ptr<AudioBuffer> buffer;
    uint32_t mode = 0;
};

struct MusicModule
{
    std::unique_ptr<MusicStream> song;
    bool paused = false;
};

namespace
{

// Far above any sound or tracker module of a game; a longer file is not loaded whole.
constexpr uint64_t kMaxSoundFileBytes = 256u << 20;

// Pausing stops a playing voice and remembers it; resuming plays on from where it stopped.
void PauseVoice(AudioBuffer& voice, bool& pausedFlag, bool looping, bool pause)
{
    if (pause && (voice.GetStatus() & AUDIO_STATUS_PLAYING))
    {
        voice.Stop();
        pausedFlag = true;
    }
    else if (!pause && pausedFlag)
    {
        pausedFlag = false;
        voice.Play(looping);
    }
}

// A playing voice takes the new loop mode at once.
void SetVoiceLooping(AudioBuffer& voice, bool& looping, int mode)
{
    looping = mode == MUSIC_LOOP_NORMAL;
    if (voice.GetStatus() & AUDIO_STATUS_PLAYING)
        voice.Play(looping);
}

} // namespace

MusicSamples& MusicSamples::Instance()
{
    static MusicSamples samples;
    return samples;
}

bool MusicSamples::Open()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mOpenCount++ == 0)
        mOutput = OpenAudioOutput();
    return mOutput != nullptr;
}

void MusicSamples::Close()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mOpenCount == 0 || --mOpenCount > 0)
        return;
    for (Channel& channel : mChannels)
        channel = Channel();
    mOutput.reset();
}

bool MusicSamples::IsOpen() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mOutput != nullptr;
}

MusicSample* MusicSamples::LoadSample(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxSoundFileBytes))
        return nullptr;
    DecodedSound sound;
    if (!DecodeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &sound))
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->buffer = MakeBufferFromSound(sound);
    if (!sample->buffer)
        return nullptr;
    sample->mode = (sound.format.channels == 1 ? MUSIC_SAMPLE_MONO : 0) |
                   (sound.format.bitsPerSample == 8 ? MUSIC_SAMPLE_8BITS : 0);
    std::lock_guard<std::mutex> guard(mLock);
    ++mSampleCount;
    return sample.release();
}

MusicSample* MusicSamples::AllocSample(uint32_t frames, uint32_t mode, int frequency)
{
    AudioFormat format{(mode & MUSIC_SAMPLE_MONO) ? 1 : 2, (mode & MUSIC_SAMPLE_8BITS) ? 8 : 16, frequency};
    uint64_t bytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(format.BlockAlign());
    if (bytes > UINT32_MAX)
        return nullptr;
    auto sample = std::make_unique<MusicSample>();
    sample->buffer = AudioMixer::Instance().CreateBuffer(format, static_cast<uint32_t>(bytes));
    if (!sample->buffer)
        return nullptr;
    sample->mode = mode;
    std::lock_guard<std::mutex> guard(mLock);
    ++mSampleCount;
    return sample.release();
}

void MusicSamples::FreeSample(MusicSample* sample)
{
    if (!sample)
        return;
    delete sample;
    std::lock_guard<std::mutex> guard(mLock);
    --mSampleCount;
}

int MusicSamples::SampleCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSampleCount;
}

bool MusicSamples::LockSample(MusicSample* sample, uint32_t offset, uint32_t length, void** first,
                              void** second, uint32_t* firstLength, uint32_t* secondLength)
{
    if (!sample)
        return false;
    *second = nullptr;
    *secondLength = 0;
    return sample->buffer->Lock(offset, length, first, firstLength);
}

bool MusicSamples::UnlockSample(MusicSample* sample)
{
    return sample && sample->buffer->Unlock();
}

bool MusicSamples::SetLoopPoints(MusicSample* sample, uint32_t start, uint32_t length)
{
    if (!sample || start >= sample->buffer->Frames() || length == 0)
        return false;
    sample->buffer->SetLoopRegion(start, length);
    return true;
}

uint32_t MusicSamples::GetLength(const MusicSample* sample) const
{
    return sample ? sample->buffer->Frames() : 0;
}

uint32_t MusicSamples::GetMode(const MusicSample* sample) const
{
    return sample ? sample->mode : 0;
}

int MusicSamples::GetDefaultFrequency(const MusicSample* sample) const
{
    return sample ? sample->buffer->Format().samplesPerSecond : 0;
}

MusicSamples::Channel* MusicSamples::Find(int channel)
{
    if (channel < 0 || channel >= MUSIC_CHANNELS)
        return nullptr;
    return &mChannels[static_cast<size_t>(channel)];
}

bool MusicSamples::PlaySound(int index, const MusicSample* sample)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || !sample || !mOutput)
        return false;
    channel->voice = AudioMixer::Instance().DuplicateBuffer(*sample->buffer);
    channel->volume = 100;
    channel->paused = false;
    channel->looping = (sample->mode & MUSIC_SAMPLE_LOOP) != 0;
    return channel->voice->Play(channel->looping);
}

bool MusicSamples::StopSound(int index)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || !channel->voice)
        return false;
    channel->voice->Stop();
    channel->paused = false;
    return true;
}

bool MusicSamples::SetVolume(int index, int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel)
        return false;
    channel->volume = std::clamp(volume, 0, 100);
    if (channel->voice)
        channel->voice->SetGain(channel->volume / 100.0f);
    return true;
}

bool MusicSamples::SetPaused(int index, bool paused)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || !channel->voice)
        return false;
    PauseVoice(*channel->voice, channel->paused, channel->looping, paused);
    return true;
}

bool MusicSamples::SetLoopMode(int index, int mode)
{
    std::lock_guard<std::mutex> guard(mLock);
    Channel* channel = Find(index);
    if (!channel || !channel->voice)
        return false;
    SetVoiceLooping(*channel->voice, channel->looping, mode);
    return true;
}

bool MusicSamples::IsPlaying(int index) const
{
    std::lock_guard<std::mutex> guard(mLock);
    if (index < 0 || index >= MUSIC_CHANNELS)
        return false;
    const Channel& channel = mChannels[static_cast<size_t>(index)];
    return channel.voice && ((channel.voice->GetStatus() & AUDIO_STATUS_PLAYING) || channel.paused);
}

int MusicSamples::PlayStream(const MusicSample* sample)
{
    for (int channel = 0; channel < MUSIC_CHANNELS; ++channel)
    {
        if (!IsPlaying(channel))
            return PlaySound(channel, sample) ? channel : -1;
    }
    return -1;
}

MusicModule* MusicSamples::LoadSong(const std::string& path)
{
    std::unique_ptr<SongDecoder> decoder = OpenModuleSong(OpenMusicFile(path));
    if (!decoder)
        return nullptr;
    auto module = std::make_unique<MusicModule>();
    module->song = std::make_unique<MusicStream>(std::move(decoder));
    return module.release();
}

void MusicSamples::FreeSong(MusicModule* module)
{
    delete module;
}

bool MusicSamples::PlaySong(MusicModule* module)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module || !mOutput)
        return false;
    module->paused = false;
    module->song->Restart();
    module->song->Play();
    return true;
}

bool MusicSamples::StopSong(MusicModule* module)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->Stop();
    module->paused = false;
    return true;
}

bool MusicSamples::SetLooping(MusicModule* module, int mode)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->SetLooping(mode == MUSIC_LOOP_NORMAL);
    return true;
}

bool MusicSamples::SetOrder(MusicModule* module, int order)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->SeekOrder(order);
    return true;
}

bool MusicSamples::SetSongPaused(MusicModule* module, bool paused)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    if (paused && module->song->IsPlaying())
    {
        module->song->Stop();
        module->paused = true;
    }
    else if (!paused && module->paused)
    {
        module->paused = false;
        module->song->Play();
    }
    return true;
}

bool MusicSamples::SetMasterVolume(MusicModule* module, int volume)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (!module)
        return false;
    module->song->SetGain(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
    return true;
}

bool MusicSamples::IsSongPlaying(const MusicModule* module) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return module && (module->song->IsPlaying() || module->paused);
}

int MusicSamples::GetSongOrder(const MusicModule* module) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return module ? module->song->Order() : -1;
}

} // namespace Platform
