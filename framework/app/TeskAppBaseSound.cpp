/*
 * Chooses the music back end, plays samples and applies volume and muting. The wanted volumes stay
 * in mMusicVolume and mSfxVolume even while muted; the setters send 0 to the devices as long as
 * mMuteCount is above zero. Mute and Unmute change the counts and then call the setters with the
 * stored volumes, so that the devices follow.
 */
#include "BassMusicInterface.h"
#include "FModMusicInterface.h"
#include "MusicInterface.h"
#include "SoundInstance.h"
#include "SoundManager.h"
#include "TeskAppBase.h"

namespace Tesk
{

// mNoMusic wins over mUseFMod and yields a plain MusicInterface, so callers get an object in
// either case. The back ends receive mInvisHWnd, not the window passed in.
MusicInterface* TeskAppBase::CreateMusicInterface(HWND)
{
    if (mNoMusic)
        return new MusicInterface();
    if (mUseFMod)
        return new FModMusicInterface(mInvisHWnd);
    return new BassMusicInterface(mInvisHWnd);
}

void TeskAppBase::PlaySampleWithPan(int soundId, int pan)
{
    if (!mSoundManager)
        return;
    // A null instance means the sound is skipped without an error.
    SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
    if (!instance)
        return;
    instance->SetPan(pan);
    instance->Play(false, true);
}

void TeskAppBase::PlaySample(int soundId)
{
    if (!mSoundManager)
        return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
    if (instance)
        instance->Play(false, true);
}

double TeskAppBase::GetMasterVolume()
{
    // Without a sound manager the system volume is untouched.
    return mSoundManager ? mSoundManager->GetSystemVolume() : 1.0;
}

double TeskAppBase::GetMusicVolume()
{
    return mMusicVolume;
}

double TeskAppBase::GetSfxVolume()
{
    return mSfxVolume;
}

bool TeskAppBase::IsMuted()
{
    return mMuteCount > 0;
}

void TeskAppBase::SetMasterVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetSystemVolume(volume);
}

void TeskAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void TeskAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(mMuteCount > 0 ? 0.0 : volume);
}

// Mutes nest: after two calls, one Unmute leaves the count at 1 and the sound still off.
void TeskAppBase::Mute(bool autoMute)
{
    ++mMuteCount;
    if (autoMute)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void TeskAppBase::Unmute(bool autoMute)
{
    // An extra Unmute cannot push the count below zero. Pass the same autoMute flag as the
    // matching Mute, because WriteSettings subtracts one count from the other.
    if (mMuteCount > 0)
    {
        --mMuteCount;
        if (autoMute)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

} // namespace Tesk
