#include "BassMusicInterface.h"

#include "PakFile.h"
#include "TextHelpers.h"

#include <cstdio>
#include <vector>

namespace Tesk
{

BassMusicInterface::BassMusicInterface(HWND) {}

BassMusicInterface::~BassMusicInterface()
{
    for (auto& entry : mSongs)
        mStreams.FreeStream(entry.second.mStream);
}

BassSong* BassMusicInterface::Find(int songId)
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

const BassSong* BassMusicInterface::GetSong(int songId) const
{
    auto it = mSongs.find(songId);
    return it == mSongs.end() ? nullptr : &it->second;
}

void BassMusicInterface::ApplyVolume(const BassSong& song)
{
    mStreams.SetVolume(song.mStream, static_cast<int>(song.mVolume * 100));
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : StringToLower(fileName.substr(dot + 1));
    if (extension != "wav" && extension != "ogg" && extension != "mp3")
        return false;
    PakFileHandle* file = PakFileOpen(fileName.c_str(), "rb");
    if (!file)
        return false;
    PakFileSeek(file, 0, SEEK_END);
    int size = PakFileTell(file);
    PakFileSeek(file, 0, SEEK_SET);
    std::vector<uint8_t> block(static_cast<size_t>(std::max(size, 0)));
    int read = PakFileRead(block.data(), 1, static_cast<int>(block.size()), file);
    PakFileClose(file);
    if (size <= 0 || read != size)
        return false;
    uint32_t stream = mStreams.CreateStream(block.data(), block.size());
    if (stream == 0)
        return false;
    // The id keeps its first song; the new stream is not needed.
    if (mSongs.count(songId) != 0)
    {
        mStreams.FreeStream(stream);
        return true;
    }
    BassSong song;
    song.mStream = stream;
    mSongs.emplace(songId, song);
    return true;
}

void BassMusicInterface::StartStream(const BassSong& song, int offset, bool noLoop)
{
    mStreams.SetLooping(song.mStream, !noLoop);
    mStreams.Play(song.mStream, offset != -1);
    if (offset > 0)
        mStreams.SetPosition(song.mStream, static_cast<uint64_t>(offset));
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = song->mVolumeCap;
    song->mStopWhenFaded = noLoop;
    song->mVolumeStep = 0.0;
    ApplyVolume(*song);
    mStreams.Stop(song->mStream);
    StartStream(*song, offset, noLoop);
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolumeStep = speed;
    song->mStopWhenFaded = noLoop;
    mStreams.Stop(song->mStream);
    ApplyVolume(*song);
    StartStream(*song, offset, noLoop);
}

void BassMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    if (song->mVolume != 0.0)
        song->mVolumeStep = -speed;
    song->mStopWhenFaded = stopWhenFaded;
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    for (auto& entry : mSongs)
    {
        entry.second.mStopWhenFaded = stopWhenFaded;
        entry.second.mVolumeStep = -speed;
    }
}

void BassMusicInterface::Update()
{
    for (auto& entry : mSongs)
    {
        BassSong& song = entry.second;
        MusicFade::Step step = song.Advance();
        if (step == MusicFade::Step::Idle)
            continue;
        if (step == MusicFade::Step::FadedOut)
            mStreams.Stop(song.mStream);
        ApplyVolume(song);
    }
}

void BassMusicInterface::StopMusic(int songId)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = 0.0;
    mStreams.Stop(song->mStream);
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& entry : mSongs)
    {
        entry.second.mVolume = 0.0;
        mStreams.Stop(entry.second.mStream);
    }
}

void BassMusicInterface::PauseMusic(int songId)
{
    if (BassSong* song = Find(songId))
        mStreams.Pause(song->mStream);
}

void BassMusicInterface::ResumeMusic(int songId)
{
    if (BassSong* song = Find(songId))
        mStreams.Play(song->mStream, false);
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& entry : mSongs)
    {
        if (mStreams.IsActive(entry.second.mStream) == Platform::MUSIC_PLAYING)
            mStreams.Pause(entry.second.mStream);
    }
}

void BassMusicInterface::ResumeAllMusic()
{
    for (auto& entry : mSongs)
    {
        if (mStreams.IsActive(entry.second.mStream) == Platform::MUSIC_PAUSED)
            mStreams.Play(entry.second.mStream, false);
    }
}

void BassMusicInterface::UnloadMusic(int songId)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    StopMusic(songId);
    mStreams.FreeStream(song->mStream);
    mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (auto& entry : mSongs)
        mStreams.FreeStream(entry.second.mStream);
    mSongs.clear();
}

void BassMusicInterface::SetSongVolume(int songId, double volume)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = volume;
    ApplyVolume(*song);
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolumeCap = volume;
    song->mVolume = std::min(volume, song->mVolume);
    ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int songId)
{
    BassSong* song = Find(songId);
    return song && mStreams.IsActive(song->mStream) == Platform::MUSIC_PLAYING;
}

void BassMusicInterface::SetVolume(double volume)
{
    mStreams.SetGlobalStreamVolume(static_cast<int>(volume * 100));
}

} // namespace Tesk
