#pragma once
// The sample music back end: sample songs are song samples of the sample stand-in, decoded as they
// play on the channel whose number is the song id (0..63); an Ogg Vorbis song is decoded once into
// a WAV copy under the application-data folder's "cached\" folder, which later loads play from; a
// song may join an intro and a looping part. LoadMusic loads a tracker module from a disk file as a
// module song of the stand-in.

#include "MusicFade.h"
#include "MusicInterface.h"
#include "WindowTypes.h"

#include <map>
#include <string>

namespace Platform
{
struct MusicSample;
struct MusicModule;
} // namespace Platform

namespace Tesk
{

struct FModSong : MusicFade
{
    Platform::MusicSample* mSample = nullptr;
    Platform::MusicModule* mModule = nullptr;
    bool mLoop = false;
};

class FModMusicInterface : public MusicInterface
{
public:
    explicit FModMusicInterface(HWND window);
    ~FModMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    // Names carry no extension; song ids outside 0..63 are refused.
    virtual bool LoadSongWithLoop(int songId, const std::string& introName, const std::string& loopName,
                                  bool loop);
    virtual bool LoadSongSample(int songId, const std::string& name, bool loop);

    // The song sample of name + ".ogg", or of its cached copy; null when it cannot be loaded.
    Platform::MusicSample* LoadSampleCached(const std::string& name);
    // GetAppDataFolder() + "cached\" + name + ".wav"; empty for a name that is not a plain relative
    // path (absolute, a drive, or with a ".." component), which is then never cached.
    static std::string CachePathFor(const std::string& name);
    const FModSong* GetSong(int songId) const;

private:
    FModSong* Find(int songId);
    void ApplyVolume(int songId, const FModSong& song);
    bool AddSong(int songId, Platform::MusicSample* sample, bool loop);
    void StartSample(int songId, const FModSong& song);
    void StopSong(int songId, const FModSong& song);
    void SetPaused(int songId, bool paused);

    std::map<int, FModSong> mSongs;
    double mMasterVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

} // namespace Tesk
