#pragma once
// The stream music back end: each song is a file (Ogg Vorbis, WAV or MP3) read whole through the
// pak-aware file functions and played as a stream of the music-stream stand-in; fades advance one
// step per Update. Tracker modules are refused.

#include "MusicFade.h"
#include "MusicInterface.h"
#include "MusicStreams.h"
#include "WindowTypes.h"

#include <cstdint>
#include <map>

namespace Tesk
{

struct BassSong : MusicFade
{
    uint32_t mStream = 0;
};

class BassMusicInterface : public MusicInterface
{
public:
    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    const BassSong* GetSong(int songId) const;
    Platform::MusicStreams& GetStreams() { return mStreams; }

private:
    BassSong* Find(int songId);
    void ApplyVolume(const BassSong& song);
    void StartStream(const BassSong& song, int offset, bool noLoop);

    Platform::MusicStreams mStreams;
    std::map<int, BassSong> mSongs;
};

} // namespace Tesk
