/*
 * Stands in for the game's audio so that a test can decide what loads and read back what was
 * played. A test fills mFiles, the game loads a name for an id, asks for an instance of that id
 * and plays it, and the instance reports to the manager that made it. The records are public
 * members, which tests read directly. Nothing is heard, and calls with no bearing on the records
 * do nothing or give a fixed answer.
 */
#pragma once
// A sound manager and a music back end that record what the game asks of them.

#include "MusicInterface.h"
#include "SoundInstance.h"
#include "SoundManager.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ShellTest
{

// One Play call, with the settings its instance had at that moment.
struct PlayedSound
{
    int id;
    double baseVolume;
    double volume;
    bool looping;
    bool autoRelease;
};

// Declared ahead because the instance points back to its manager, whose own definition needs the
// instance type.
class RecordingSoundManager;

class RecordingInstance : public Tesk::SoundInstance
{
public:
    // The owner must outlive the instance, since Play writes into it; the manager ensures this by
    // owning its instances.
    RecordingInstance(RecordingSoundManager* owner, int id) : mOwner(owner), mId(id) {}
    // Frees nothing: the manager holds the instance until it goes itself.
    void Release() override {}
    void SetBaseVolume(double volume) override { mBaseVolume = volume; }
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double volume) override { mVolume = volume; }
    void SetPan(int) override {}
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override {}
    // A sound counts as over at once, so code that polls for its end does not wait.
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return mVolume; }

private:
    RecordingSoundManager* mOwner;
    int mId;
    // Both volumes start at -1, so a recorded -1 shows that the game never set that volume before
    // playing.
    double mBaseVolume = -1;
    double mVolume = -1;
};

// Files in mFiles load (ids from 255 down, a name loaded again gives its id); channels are
// unlimited unless mBusy is set.
class RecordingSoundManager : public Tesk::SoundManager
{
public:
    bool IsInitialized() override { return true; }
    int LoadSound(const std::string& name) override;
    // Loading under an id chosen by the caller is refused and leaves no record.
    bool LoadSoundAt(int, const std::string&) override { return false; }
    bool ReleaseSound(int id) override;
    void SetMasterVolume(double) override {}
    bool SetBaseVolume(int, double) override { return true; }
    bool SetBasePan(int, int) override { return true; }
    Tesk::SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetSystemVolume() override { return 1; }
    void SetSystemVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    // The id the next new file will get; asking does not reserve it.
    int GetFreeSoundId() override { return mNextId; }
    int GetNumSounds() override { return static_cast<int>(mLoaded.size()); }

    std::set<std::string> mFiles;
    // While set, GetSoundInstance gives null, as when no channel is free.
    bool mBusy = false;
    // Name to id for what is loaded now; ReleaseSound takes entries out, and a name loaded again
    // after that gets a new id.
    std::map<std::string, int> mLoaded;
    std::vector<std::string> mLoadCalls;
    std::vector<int> mReleased;
    std::vector<PlayedSound> mPlayed;
    // Grows with each instance handed out and is not trimmed on release.
    std::vector<std::unique_ptr<RecordingInstance>> mInstances;
    int mNextId = 255;
};

// Songs whose files are in mFiles load; every call is recorded as text ("FadeIn 0 0.002 loop").
class RecordingMusic : public Tesk::MusicInterface
{
public:
    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    // True from PlayMusic or FadeIn until StopMusic, whether or not the song was loaded.
    bool IsPlaying(int songId) override { return mPlaying.contains(songId); }

    std::set<std::string> mFiles;
    std::set<int> mPlaying;
    std::map<int, double> mVolumes;
    std::vector<std::string> mCalls;
};

} // namespace ShellTest
