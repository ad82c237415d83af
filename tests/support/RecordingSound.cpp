#include "RecordingSound.h"

#include "TextHelpers.h"

namespace ShellTest
{

bool RecordingInstance::Play(bool looping, bool autoRelease)
{
    // The volumes are copied as they are now; setting them later does not alter the entry.
    mOwner->mPlayed.push_back({mId, mBaseVolume, mVolume, looping, autoRelease});
    return true;
}

int RecordingSoundManager::LoadSound(const std::string& name)
{
    // Noted before any check, so repeated and failed loads are listed too.
    mLoadCalls.push_back(name);
    if (auto found = mLoaded.find(name); found != mLoaded.end())
        return found->second;
    if (!mFiles.contains(name))
        return -1;
    // The first new name gets 255, the next 254; a failed load uses up no id.
    mLoaded[name] = mNextId;
    return mNextId--;
}

bool RecordingSoundManager::ReleaseSound(int id)
{
    // Ids that are not loaded are noted as well, though the result is then false.
    mReleased.push_back(id);
    for (auto it = mLoaded.begin(); it != mLoaded.end(); ++it)
        if (it->second == id)
        {
            mLoaded.erase(it);
            return true;
        }
    return false;
}

Tesk::SoundInstance* RecordingSoundManager::GetSoundInstance(int id)
{
    if (mBusy)
        return nullptr;
    // The manager keeps the instance, and the returned pointer stays good while the vector grows
    // because each instance has its own allocation.
    mInstances.push_back(std::make_unique<RecordingInstance>(this, id));
    return mInstances.back().get();
}

bool RecordingMusic::LoadMusic(int songId, const std::string& fileName)
{
    mCalls.push_back(Tesk::FormatString("Load %d %s", songId, fileName.c_str()));
    return mFiles.contains(fileName);
}

void RecordingMusic::PlayMusic(int songId, int offset, bool noLoop)
{
    mCalls.push_back(Tesk::FormatString("Play %d %d %s", songId, offset, noLoop ? "once" : "loop"));
    mPlaying.insert(songId);
}

void RecordingMusic::StopMusic(int songId)
{
    mCalls.push_back(Tesk::FormatString("Stop %d", songId));
    mPlaying.erase(songId);
}

void RecordingMusic::FadeIn(int songId, int offset, double speed, bool noLoop)
{
    mCalls.push_back(
        Tesk::FormatString("FadeIn %d %d %g %s", songId, offset, speed, noLoop ? "once" : "loop"));
    mPlaying.insert(songId);
}

void RecordingMusic::FadeOutAll(bool stopWhenFaded, double speed)
{
    // mPlaying is left as it is, also for "stop"; only StopMusic takes a song out.
    mCalls.push_back(Tesk::FormatString("FadeOutAll %s %g", stopWhenFaded ? "stop" : "keep", speed));
}

void RecordingMusic::SetSongVolume(int songId, double volume)
{
    // The line leaves the volume out; the latest one for each song is in mVolumes.
    mCalls.push_back(Tesk::FormatString("Volume %d", songId));
    mVolumes[songId] = volume;
}

void RecordingMusic::SetSongMaxVolume(int songId, double volume)
{
    mCalls.push_back(Tesk::FormatString("MaxVolume %d %g", songId, volume));
}

} // namespace ShellTest
