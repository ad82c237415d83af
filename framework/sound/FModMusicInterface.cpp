/*
 * Keeps the songs in a map by song id and drives them through the shared MusicSamples: a sample
 * song on the channel numbered like its id, a module song through its module pointer. A set
 * mModule picks the second path throughout. Loading fills the map; the calls that play, fade,
 * pause or stop one song look it up there and do nothing for an unknown id. A fade is only a step
 * stored in the song, so Update must be called regularly to move it. ApplyVolume sends out the
 * product of song and master volume.
 */
#include "FModMusicInterface.h"

#include "DSoundManager.h"
#include "MusicSamples.h"
#include "PakFile.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "SongDecoder.h"
#include "WaveFile.h"

#include <algorithm>
#include <vector>

namespace Tesk
{

namespace
{

// A sample song's id is also its channel number, so the sample loaders test it before loading
// anything. Module songs are not tied to a channel and skip the test.
bool IsValidChannel(int songId)
{
    return songId >= 0 && songId < Platform::MUSIC_CHANNELS;
}

// Decoded a block at a time, so a song's copy costs no more memory than a block.
constexpr uint64_t COPY_FRAMES = 4096;

// The cached copy when it is whole, current and plain; null otherwise.
Platform::MusicSample* OpenCachedCopy(const std::string& cachePath)
{
    PakFileHandle* file = PakFileOpen(cachePath.c_str(), "rb");
    if (!file)
        return nullptr;
    WaveInfo info;
    // A copy with a key is refused because OpenSongSample gets only the path, not the key needed
    // to unscramble the data.
    const bool usable = ReadWaveHeader(file, &info, WaveSourceRule::MissingSourceKeepsCopy) && info.key == 0;
    PakFileClose(file);
    return usable ? Platform::MusicSamples::Instance().OpenSongSample(cachePath) : nullptr;
}

// The cache is bounded: only a song that tells its length and whose data fits MAX_SOUND_BYTES
// (about 25 minutes of 44100 Hz stereo) gets a copy; any other plays from its source every time.
void WriteCachedCopy(const std::string& cachePath, const std::string& sourcePath)
{
    // A decoder of its own, apart from the sample handed to the player, so running it to the end
    // does not disturb that sample.
    std::unique_ptr<Platform::SongDecoder> decoder =
        Platform::OpenSongStream(Platform::OpenMusicFile(sourcePath));
    if (!decoder)
        return;
    // 16 bits whatever the source, because Decode fills int16_t samples.
    const Platform::AudioFormat format{decoder->Format().channels, 16, decoder->Format().samplesPerSecond};
    const uint64_t frames = decoder->Length();
    const uint64_t frameBytes = static_cast<uint64_t>(format.BlockAlign());
    // The header states the data size before any data is written, so an unknown length (0) cannot
    // be cached. In stereo a frame takes 4 bytes: 1,000,000 frames make 4,000,000 bytes, well
    // within the limit.
    if (frames == 0 || frames * frameBytes > MAX_SOUND_BYTES)
        return;
    // Stored in the copy's "dep " chunk, where ReadWaveHeader compares it with the source's time
    // on later loads to detect a changed source.
    FILETIME sourceTime;
    GetSourceFileTime(sourcePath, &sourceTime);
    // The song name may contain folders, which then have to exist under the cache folder too.
    MakeDirectories(ExtractFileDir(cachePath, false));
    Platform::SafeFileWriter writer;
    if (!writer.Open(cachePath) ||
        !writer.Write(
            WaveFileHeader(format, static_cast<uint32_t>(frames * frameBytes), sourcePath, sourceTime)))
        return;
    std::vector<int16_t> block(COPY_FRAMES * static_cast<uint64_t>(format.channels));
    for (uint64_t done = 0; done < frames;)
    {
        // The last request is cut to what is left: 10,000 frames are asked for as 4096, 4096 and
        // 1808 when each call delivers in full.
        const int n = decoder->Decode(block.data(), static_cast<int>(std::min(COPY_FRAMES, frames - done)));
        // A song that ends early or is damaged leaves no copy.
        if (n <= 0 || !writer.Write(block.data(), static_cast<size_t>(n) * frameBytes))
            return;
        done += static_cast<uint64_t>(n);
    }
    // Reached only once the promised number of frames is written. 16-bit samples make the data
    // size even, so no pad byte follows.
    writer.Commit();
}

} // namespace

FModMusicInterface::FModMusicInterface(HWND)
{
    // The result is not examined here; the sample loaders ask IsOpen before they load.
    Platform::MusicSamples::Instance().Open();
}

FModMusicInterface::~FModMusicInterface()
{
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    for (auto& entry : mSongs)
    {
        // Playback ends before the sample or module behind it is freed, and MusicSamples is closed
        // only after the last song is gone. An entry has either mSample or mModule set.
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

// The product is cut to a whole number: song volume 0.25 at master volume 0.5 and scale 100 gives
// 12.5, sent as 12. Changing mVolume alone is not heard until this runs.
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
    // An absolute or drive path would not stay below the cache folder when appended to it.
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'))
        return "";
    size_t start = 0;
    // Checks whole components, so "a/../b" is refused while "a..b" passes. The search may start at
    // name.size(), after a trailing separator, where compare sees an empty component; the next
    // start lies past the end and stops the loop.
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
        if (Platform::MusicSample* sample = OpenCachedCopy(cachePath))
            return sample;
    }
    const std::string sourcePath = name + ".ogg";
    Platform::MusicSample* sample = Platform::MusicSamples::Instance().OpenSongSample(sourcePath);
    // The song returned now still plays from its source; the copy serves later loads. A copy that
    // cannot be written does not fail the load.
    if (sample && !cachePath.empty())
        WriteCachedCopy(cachePath, sourcePath);
    return sample;
}

// Takes over the sample: it is either kept in the map or freed here, so callers must not use it
// afterwards.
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
    // Both parts are loaded before either is checked, so the failure path has to release whichever
    // one succeeded.
    Platform::MusicSample* intro = LoadSampleCached(introName);
    Platform::MusicSample* body = LoadSampleCached(loopName);
    if (!intro || !body)
    {
        samples.FreeSample(intro);
        samples.FreeSample(body);
        return false;
    }
    Platform::MusicSample* joined = nullptr;
    // The parts become one sample with one frequency and mode, so parts that differ in either are
    // not joined and the load fails.
    if (samples.GetDefaultFrequency(intro) == samples.GetDefaultFrequency(body) &&
        samples.GetMode(intro) == samples.GetMode(body))
        joined = samples.JoinSongSamples(intro, body);
    // The parts are released whether or not the join worked; only the joined sample goes on to
    // AddSong.
    samples.FreeSample(intro);
    samples.FreeSample(body);
    if (!joined)
        return false;
    return AddSong(songId, joined, loop);
}

// The id is just a map key here, since module calls go by the module pointer, so it is not limited
// to the channel range.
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
    // Held until its volume is set: a song starting quietly never sounds at full volume first.
    samples.PlaySound(songId, song.mSample, true);
    // Loop mode and volume belong to the channel, so they are set after PlaySound has put the
    // sample on it and before it is released from pause.
    samples.SetLoopMode(songId, song.mLoop ? Platform::MUSIC_LOOP_NORMAL : Platform::MUSIC_LOOP_OFF);
    ApplyVolume(songId, song);
    samples.SetPaused(songId, false);
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    // Playing starts at the song's full allowed volume and cancels a running fade; otherwise the
    // next Update would move the volume away again.
    song->mVolume = song->mVolumeCap;
    song->mVolumeStep = 0.0;
    if (song->mModule)
    {
        Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
        ApplyVolume(songId, *song);
        samples.SetLooping(song->mModule, noLoop ? Platform::MUSIC_LOOP_OFF : Platform::MUSIC_LOOP_NORMAL);
        samples.PlaySongFrom(song->mModule, offset);
        return;
    }
    // A sample song loops as chosen when it was loaded; offset and noLoop are used for modules
    // only.
    StartSample(songId, *song);
}

void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    // mVolume is kept, so the fade rises from the current volume: 0 for a freshly loaded or
    // stopped song, or partway up when it interrupts a fade-out.
    song->mVolumeStep = speed;
    Platform::MusicSamples& samples = Platform::MusicSamples::Instance();
    if (song->mModule)
    {
        ApplyVolume(songId, *song);
        samples.SetLooping(song->mModule, noLoop ? Platform::MUSIC_LOOP_OFF : Platform::MUSIC_LOOP_NORMAL);
        if (samples.IsSongPlaying(song->mModule))
        {
            // A module already playing is not restarted: it jumps to offset, or carries on where
            // it is when offset is -1.
            if (offset != -1)
                samples.SetOrder(song->mModule, offset);
        }
        else if (offset == -1)
            samples.PlaySong(song->mModule);
        else
            samples.PlaySongFrom(song->mModule, offset);
        return;
    }
    // Starting a sample that is already playing would begin it again, so only its volume is
    // refreshed.
    if (samples.IsPlaying(songId))
        ApplyVolume(songId, *song);
    else
        StartSample(songId, *song);
}

void FModMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed)
{
    FModSong* song = Find(songId);
    if (!song)
        return;
    song->mStopWhenFaded = stopWhenFaded;
    // The speed is given as a positive amount and stored negated; Update does the actual lowering
    // and stopping.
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
        // A fade ends only when a step passes its limit. From 1.0 with step -0.25 the volume
        // reaches 0 on the fourth update, and the fifth goes below, is set back to 0 and reports
        // FadedOut if the song is to stop.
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
    // Leaves the song silent, so that a later FadeIn rises from 0. PlayMusic sets its own volume.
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
    // A running fade is not cancelled; it continues from this volume.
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
    // Sent to every song at once, because Update skips songs without a fade.
    for (auto& entry : mSongs)
        ApplyVolume(entry.first, entry.second);
}

} // namespace Tesk
