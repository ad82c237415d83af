#pragma once
// The stream music back end: each song is a file read whole through the pak-aware file functions
// and played on the music-stream stand-in: Ogg Vorbis, WAV and MP3 as streams, anything else as a
// tracker module. Fades advance one step per Update. The stand-in offers the newer library's calls,
// so the global volume goes through the configuration form and modules load with 0x204.

#include "MusicFade.h"
#include "MusicInterface.h"
#include "MusicStreams.h"
#include "WindowTypes.h"

#include <cstdint>
#include <map>

namespace Tesk
{

// A song's channel is its module when it has one, else its stream.
struct BassSong : MusicFade
{
    uint32_t mModule = 0;
    uint32_t mStream = 0;

    uint32_t GetChannel() const { return mModule != 0 ? mModule : mStream; }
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
    void SetMusicAmplify(int songId, double amount) override;
    void Update() override;

    // The order a module song is playing; -1 for an id that is not loaded (or not a module).
    int GetModuleOrder(int songId);
    const BassSong* GetSong(int songId) const;
    Platform::MusicStreams& GetStreams() { return mStreams; }

private:
    BassSong* Find(int songId);
    void ApplyVolume(const BassSong& song);
    void StartStream(const BassSong& song, int offset, bool noLoop);
    void FreeChannel(const BassSong& song);

    Platform::MusicStreams mStreams;
    std::map<int, BassSong> mSongs;

public:
    // Scale of the music volume under the older library's global-volume call (kept for it).
    int mGlobalVolumeScale = 40;
    // Module load flags: 0x204 with the newer library; bit 2 asks for looping.
    int mModuleLoadFlags = 0x204;
};

} // namespace Tesk
