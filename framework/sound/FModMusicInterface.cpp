#include "FModMusicInterface.h"

#include "DSoundManager.h"
#include "MusicSamples.h"
#include "PakFile.h"
#include "Paths.h"
#include "WaveFile.h"

#include <cstring>

namespace Tesk
{

namespace
{

bool IsValidChannel(int songId)
{
    return songId >= 0 && songId < Platform::MUSIC_CHANNELS;
}

uint32_t FrameBytes(uint32_t mode)
{
    return ((mode & Platform::MUSIC_SAMPLE_MONO) ? 1u : 2u) *
           ((mode & Platform::MUSIC_SAMPLE_8BITS) ? 1u : 2u);
}

Platform::MusicSample* LoadCachedCopy(const std::string& cachePath)
{
    PakFileHandle* file = PakFileOpen(cachePath.c_str(), "rb");
    if (!file)
        return nullptr;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    Platform::MusicSample* sample = nullptr;
    WaveInfo info;
    if (ReadWaveHeader(file, &info, WaveSourceRule::MissingSourceKeepsCopy))
    {
        uint32_t blockAlign = static_cast<uint32_t>(info.format.BlockAlign());
        info.dataSize -= info.dataSize % blockAlign;
        uint32_t mode = (info.format.channels == 1 ? Platform::MUSIC_SAMPLE_MONO : 0) |
                        (info.format.bitsPerSample == 8 ? Platform::MUSIC_SAMPLE_8BITS : 0);
        sample = samples.AllocSample(info.dataSize / blockAlign, mode, info.format.samplesPerSecond);
        void* first = nullptr;
        void* second = nullptr;
        uint32_t firstLength = 0;
        uint32_t secondLength = 0;
        bool ok = sample &&
                  samples.LockSample(sample, 0, info.dataSize, &first, &second, &firstLength, &secondLength);
        if (ok)
        {
            ok = ReadWaveData(file, info, first);
            samples.UnlockSample(sample);
        }
        if (!ok)
        {
            samples.FreeSample(sample);
            sample = nullptr;
        }
    }
    PakFileClose(file);
    return sample;
}

void WriteCachedCopy(const std::string& cachePath, const std::string& sourcePath,
                     Platform::MusicSample* sample)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    uint32_t mode = samples.GetMode(sample);
    Platform::AudioFormat format{(mode & Platform::MUSIC_SAMPLE_MONO) ? 1 : 2,
                                 (mode & Platform::MUSIC_SAMPLE_8BITS) ? 8 : 16,
                                 samples.GetDefaultFrequency(sample)};
    uint64_t size = static_cast<uint64_t>(samples.GetLength(sample)) * FrameBytes(mode);
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstLength = 0;
    uint32_t secondLength = 0;
    if (size > MAX_SOUND_BYTES || !samples.LockSample(sample, 0, static_cast<uint32_t>(size), &first, &second,
                                                      &firstLength, &secondLength))
        return;
    FILETIME sourceTime;
    GetSourceFileTime(sourcePath, &sourceTime);
    MakeDirectories(ExtractFileDir(cachePath, false));
    WriteWaveFile(cachePath, format, first, firstLength, sourcePath, sourceTime);
    samples.UnlockSample(sample);
}

} // namespace

FModMusicInterface::FModMusicInterface(HWND)
{
    Platform::MusicSamples::Instance().Open();
}

FModMusicInterface::~FModMusicInterface()
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    for (auto& entry : mSongs)
    {
        StopSong(entry.first, entry.second);
        samples.FreeSample(entry.second.mSample);
        samples.FreeSong(entry.second.mModule);
    }
    samples.Close();
}

FModSong* FModMusicInterface::Find(int songId)
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

const FModSong* FModMusicInterface::GetSong(int songId) const
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

void FModMusicInterface::ApplyVolume(int songId, const FModSong& song)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (song.mModule)
        samples.SetMasterVolume(song.mModule,
                                static_cast<int>(song.mVolume * mMasterVolume * mModuleVolumeScale));
    else
        samples.SetVolume(songId, static_cast<int>(mMasterVolume * song.mVolume * mSampleVolumeScale));
}

void FModMusicInterface::StopSong(int songId, const FModSong& song)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (song.mModule)
        samples.StopSong(song.mModule);
    else
        samples.StopSound(songId);
}

std::string FModMusicInterface::CachePathFor(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'))
        return "";
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return "";
        start = end + 1;
    }
    return GetAppDataFolder() + "cached\\" + name + ".wav";
}

Platform::MusicSample* FModMusicInterface::LoadSampleCached(const std::string& name)
{
    const std::string cachePath = CachePathFor(name);
    if (!cachePath.empty())
    {
        if (Platform::MusicSample* sample = LoadCachedCopy(cachePath))
            return sample;
    }
    const std::string sourcePath = name + ".ogg";
    Platform::MusicSample* sample = Platform::MusicSamples::Instance().LoadSample(sourcePath);
    if (sample && !cachePath.empty())
        WriteCachedCopy(cachePath, sourcePath, sample);
    return sample;
}

bool FModMusicInterface::AddSong(int songId, Platform::MusicSample* sample, bool loop)
{
    // The id keeps its first song; the new sample is not needed.
    if (mSongs.count(songId) != 0)
    {
        Platform::MusicSamples::Instance().FreeSample(sample);
        return true;
    }
    FModSong song;
    song.mSample = sample;
    song.mLoop = loop;
    mSongs.emplace(songId, song);
    return true;
}

bool FModMusicInterface::LoadSongSample(int songId, const std::string& name, bool loop)
{
    if (!IsValidChannel(songId) || !Platform::MusicSamples::Instance().IsOpen())
        return false;
    Platform::MusicSample* sample = LoadSampleCached(name);
    if (!sample)
        return false;
    return AddSong(songId, sample, loop);
}

bool FModMusicInterface::LoadSongWithLoop(int songId, const std::string& introName,
                                          const std::string& loopName, bool loop)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (!IsValidChannel(songId) || !samples.IsOpen())
        return false;
    Platform::MusicSample* intro = LoadSampleCached(introName);
    Platform::MusicSample* body = LoadSampleCached(loopName);
    if (!intro || !body)
    {
        samples.FreeSample(intro);
        samples.FreeSample(body);
        return false;
    }
    const int frequency = samples.GetDefaultFrequency(intro);
    const uint32_t mode = samples.GetMode(intro);
    const uint32_t introLength = samples.GetLength(intro);
    const uint32_t bodyLength = samples.GetLength(body);
    Platform::MusicSample* joined = nullptr;
    if (frequency == samples.GetDefaultFrequency(body) && mode == samples.GetMode(body) &&
        introLength <= UINT32_MAX - bodyLength)
        joined = samples.AllocSample(introLength + bodyLength, mode | Platform::MUSIC_SAMPLE_LOOP, frequency);
    if (!joined)
    {
        samples.FreeSample(intro);
        samples.FreeSample(body);
        return false;
    }
    const uint32_t frameBytes = FrameBytes(mode);
    void* dest = nullptr;
    void* second = nullptr;
    uint32_t destLength = 0;
    uint32_t secondLength = 0;
    if (samples.LockSample(joined, 0, (introLength + bodyLength) * frameBytes, &dest, &second, &destLength,
                           &secondLength))
    {
        void* part = nullptr;
        uint32_t partLength = 0;
        if (samples.LockSample(intro, 0, introLength * frameBytes, &part, &second, &partLength,
                               &secondLength))
        {
            std::memcpy(dest, part, partLength);
            samples.UnlockSample(intro);
        }
        if (samples.LockSample(body, 0, bodyLength * frameBytes, &part, &second, &partLength, &secondLength))
        {
            std::memcpy(static_cast<uint8_t*>(dest) + introLength * frameBytes, part, partLength);
            samples.UnlockSample(body);
        }
        samples.UnlockSample(joined);
    }
    samples.FreeSample(intro);
    samples.FreeSample(body);
    samples.SetLoopPoints(joined, introLength, bodyLength);
    return AddSong(songId, joined, loop);
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    Platform::MusicModule* module = samples.LoadSong(fileName);
    if (!module)
        return false;
    // The id keeps its first song; the new module is not needed.
    if (mSongs.count(songId) != 0)
    {
        samples.FreeSong(module);
        return true;
    }
    FModSong song;
    song.mModule = module;
    mSongs.emplace(songId, song);
    return true;
}

void FModMusicInterface::StartSample(int songId, const FModSong& song)
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    samples.PlaySound(songId, song.mSample);
    samples.SetLoopMode(songId, song.mLoop ? Platform::MUSIC_LOOP_NORMAL : Platform::MUSIC_LOOP_OFF);
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = song->mVolumeCap;
    song->mVolumeStep = 0.0;
    if (song->mModule)
    {
        Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
        ApplyVolume(songId, *song);
        samples.SetLooping(song->mModule, noLoop ? Platform::MUSIC_LOOP_OFF : Platform::MUSIC_LOOP_NORMAL);
        samples.PlaySong(song->mModule);
        samples.SetOrder(song->mModule, offset);
        return;
    }
    StartSample(songId, *song);
    ApplyVolume(songId, *song);
}

void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mVolumeStep = speed;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (song->mModule)
    {
        ApplyVolume(songId, *song);
        samples.SetLooping(song->mModule, noLoop ? Platform::MUSIC_LOOP_OFF : Platform::MUSIC_LOOP_NORMAL);
        if (!samples.IsSongPlaying(song->mModule))
            samples.PlaySong(song->mModule);
        if (offset != -1)
            samples.SetOrder(song->mModule, offset);
        return;
    }
    if (!samples.IsPlaying(songId))
        StartSample(songId, *song);
    ApplyVolume(songId, *song);
}

void FModMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mStopWhenFaded = stopWhenFaded;
    song->mVolumeStep = -speed;
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    for (auto& entry : mSongs)
    {
        entry.second.mStopWhenFaded = stopWhenFaded;
        entry.second.mVolumeStep = -speed;
    }
}

void FModMusicInterface::Update()
{
    for (auto& entry : mSongs)
    {
        FModSong& song = entry.second;
        MusicFade::Step step = song.Advance();
        if (step == MusicFade::Step::Idle)
            continue;
        if (step == MusicFade::Step::FadedOut)
            StopSong(entry.first, song);
        ApplyVolume(entry.first, song);
    }
}

void FModMusicInterface::StopMusic(int songId)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = 0.0;
    StopSong(songId, *song);
}

void FModMusicInterface::StopAllMusic()
{
    for (auto& entry : mSongs)
    {
        entry.second.mVolume = 0.0;
        StopSong(entry.first, entry.second);
    }
}

void FModMusicInterface::PauseMusic(int songId)
{
    SetPaused(songId, true);
}

void FModMusicInterface::ResumeMusic(int songId)
{
    SetPaused(songId, false);
}

void FModMusicInterface::SetPaused(int songId, bool paused)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (song->mModule)
        samples.SetSongPaused(song->mModule, paused);
    else
        samples.SetPaused(songId, paused);
}

void FModMusicInterface::SetSongVolume(int songId, double volume)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = volume;
    ApplyVolume(songId, *song);
}

bool FModMusicInterface::IsPlaying(int songId)
{
    FModSong* song = Find(songId);
    if (!song)
        return false;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    return song->mModule ? samples.IsSongPlaying(song->mModule) : samples.IsPlaying(songId);
}

void FModMusicInterface::SetVolume(double volume)
{
    mMasterVolume = volume;
    for (auto& entry : mSongs)
        ApplyVolume(entry.first, entry.second);
}

} // namespace Tesk
