/*
 * Plays songs by id, keeping for each id a record of one channel handle, its volume and its fade.
 * LoadMusic opens a file and makes the channel, the play and fade calls set the record and drive
 * mStreams, and Update moves the fades on. Volumes are fractions in the records and hundredths in
 * the stream calls. Calls given an id that is not loaded do nothing or return a neutral result,
 * such as false or -1.
 */
#include "BassMusicInterface.h"

#include "PakMusicFile.h"
#include "TextHelpers.h"

namespace Tesk
{

BassMusicInterface::BassMusicInterface(HWND) {}

BassMusicInterface::~BassMusicInterface()
{
    for (auto& entry : mSongs)
        FreeChannel(entry.second);
}

void BassMusicInterface::FreeChannel(const BassSong& song)
{
    mStreams.FreeStream(song.GetChannel());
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
    mStreams.SetVolume(song.GetChannel(), static_cast<int>(song.mVolume * 100));
}

// The extension picks the kind of channel: "theme.OGG" is lowered to ogg and becomes a stream,
// while "theme.it" becomes a module. False means that the file could not be opened or gave no
// handle, and mSongs is then unchanged; this holds also for an id that already has a song.
bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : StringToLower(fileName.substr(dot + 1));
    bool isStream = extension == "wav" || extension == "ogg" || extension == "mp3";
    std::unique_ptr<Platform::MusicFile> file = OpenPakMusicFile(fileName);
    if (!file)
        return false;
    uint32_t handle =
        isStream ? mStreams.CreateStream(std::move(file)) : mStreams.CreateModule(std::move(file));
    if (handle == 0)
        return false;
    // The id keeps its first song; the new one is not needed.
    if (mSongs.count(songId) != 0)
    {
        mStreams.FreeStream(handle);
        return true;
    }
    BassSong song;
    (isStream ? song.mStream : song.mModule) = handle;
    // A module loops as its load flags say until a play says otherwise.
    if (!isStream)
        mStreams.SetLooping(handle, (mModuleLoadFlags & 4) != 0);
    mSongs.emplace(songId, song);
    return true;
}

// Expects a stopped channel. An offset of 500 sets the position and plays with false, so that the
// place just set is kept; 0 plays with true; -1 sets no position and also plays with false.
void BassMusicInterface::StartStream(const BassSong& song, int offset, bool noLoop)
{
    mStreams.SetLooping(song.mStream, !noLoop);
    // The stream is stopped here: it is moved before it plays, so nothing before its place is heard.
    if (offset > 0)
        mStreams.SetPosition(song.mStream, static_cast<uint64_t>(offset));
    mStreams.Play(song.mStream, offset != -1 && offset <= 0);
}

// Starts at the volume cap and drops a fade in progress by zeroing the step. The volume is applied
// before the channel starts, so the first sound is at the right level.
void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolume = song->mVolumeCap;
    song->mStopWhenFaded = noLoop;
    song->mVolumeStep = 0.0;
    ApplyVolume(*song);
    mStreams.Stop(song->GetChannel());
    if (song->mModule != 0)
        mStreams.PlayModuleFrom(song->mModule, offset, !noLoop);
    else
        StartStream(*song, offset, noLoop);
}

// Unlike PlayMusic, this keeps the song's present volume as the start of the fade: 0 after
// StopMusic, or wherever an unfinished FadeOut had brought it.
void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    song->mVolumeStep = speed;
    song->mStopWhenFaded = noLoop;
    mStreams.Stop(song->GetChannel());
    ApplyVolume(*song);
    if (song->mModule == 0)
        StartStream(*song, offset, noLoop);
    else if (offset == -1)
        mStreams.Play(song->mModule, true);
    else
        mStreams.PlayModuleFrom(song->mModule, offset, !noLoop);
}

void BassMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    // A silent song has nothing to fade, so its step is left as it was; the flag below is recorded
    // all the same.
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
        // The new volume reaches the channel through ApplyVolume below, which idle songs skip.
        MusicFade::Step step = song.Advance();
        if (step == MusicFade::Step::Idle)
            continue;
        if (step == MusicFade::Step::FadedOut)
            mStreams.Stop(song.GetChannel());
        ApplyVolume(song);
    }
}

void BassMusicInterface::StopMusic(int songId)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    // Zeroing the record lets a later FadeIn rise from silence; PlayMusic sets the cap again.
    song->mVolume = 0.0;
    mStreams.Stop(song->GetChannel());
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& entry : mSongs)
    {
        entry.second.mVolume = 0.0;
        mStreams.Stop(entry.second.GetChannel());
    }
}

void BassMusicInterface::PauseMusic(int songId)
{
    if (BassSong* song = Find(songId))
        mStreams.Pause(song->GetChannel());
}

void BassMusicInterface::ResumeMusic(int songId)
{
    if (BassSong* song = Find(songId))
        mStreams.Play(song->GetChannel(), false);
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& entry : mSongs)
    {
        if (mStreams.IsActive(entry.second.GetChannel()) == Platform::MUSIC_PLAYING)
            mStreams.Pause(entry.second.GetChannel());
    }
}

// Goes by the state of the channel, not by who paused it, so a song paused alone through
// PauseMusic starts again here too.
void BassMusicInterface::ResumeAllMusic()
{
    for (auto& entry : mSongs)
    {
        if (mStreams.IsActive(entry.second.GetChannel()) == Platform::MUSIC_PAUSED)
            mStreams.Play(entry.second.GetChannel(), false);
    }
}

void BassMusicInterface::UnloadMusic(int songId)
{
    BassSong* song = Find(songId);
    if (!song)
        return;
    StopMusic(songId);
    // The channel is freed while the record still holds its handle; erase then ends the life of
    // song.
    FreeChannel(*song);
    mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic()
{
    StopAllMusic();
    for (auto& entry : mSongs)
        FreeChannel(entry.second);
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
    // A lower cap pulls the volume down at once, a higher one does not raise it: with volume 0.8,
    // a cap of 0.3 gives 0.3, and a later cap of 1.0 leaves 0.3.
    song->mVolume = std::min(volume, song->mVolume);
    ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int songId)
{
    BassSong* song = Find(songId);
    return song && mStreams.IsActive(song->GetChannel()) == Platform::MUSIC_PLAYING;
}

void BassMusicInterface::SetVolume(double volume)
{
    // Global music and stream volumes are one volume on the stand-in.
    mStreams.SetGlobalStreamVolume(static_cast<int>(volume * 100));
}

void BassMusicInterface::SetMusicAmplify(int songId, double amount)
{
    if (BassSong* song = Find(songId))
        mStreams.SetAmplify(song->GetChannel(), static_cast<int>(amount * 100));
}

int BassMusicInterface::GetModuleOrder(int songId)
{
    BassSong* song = Find(songId);
    return song ? mStreams.GetModuleOrder(song->GetChannel()) : -1;
}

} // namespace Tesk
