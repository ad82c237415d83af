/*
 * Plays sounds by file name and remembers the loaded ones for later calls. Two parallel lists pair
 * a name with its sound id, so an index must mean the same sound in both. The main overload
 * searches the names, then plays, releases or loads; the string overload forwards to it at volume
 * 1.0, and ReleaseSounds empties both lists.
 */
#include "ClassicRandom.h"
#include "GameApp.h"
#include "SceneText.h"
#include "SoundInstance.h"
#include "SoundManager.h"

namespace Tesk
{

namespace
{

void PlayAtRandomVolume(SoundInstance* instance, float minVolume, float maxVolume, bool loop)
{
    // As r is at most 254, the volume stays just under maxVolume: bounds 0.5 and 1.0 with r = 51
    // give 0.6. Equal bounds give exactly that volume.
    int r = ClassicRand() % 255;
    float volume = minVolume + static_cast<float>(r) * (maxVolume - minVolume) / 255.0f;
    instance->SetBaseVolume(volume);
    instance->SetVolume(volume);
    instance->Play(loop, true);
}

} // namespace

bool GameApp::PlaySound(const char* name, float minVolume, float maxVolume, bool release, bool loop)
{
    if (mSoundManager == nullptr || name == nullptr)
        return false;
    for (std::size_t i = 0; i < mSoundNames.size(); ++i)
    {
        if (!SceneText::EqualsNoCase(mSoundNames[i], name))
            continue;
        if (release)
        {
            mSoundManager->ReleaseSound(mSoundIds[i]);
            mSoundNames.erase(mSoundNames.begin() + static_cast<std::ptrdiff_t>(i));
            mSoundIds.erase(mSoundIds.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        SoundInstance* instance = mSoundManager->GetSoundInstance(mSoundIds[i]);
        if (instance != nullptr)
            PlayAtRandomVolume(instance, minVolume, maxVolume, loop);
        return true;
    }
    // Releasing a name that is not in the list succeeds and loads nothing.
    if (release)
        return true;
    int id = mSoundManager->LoadSound(std::string("Sounds/") + name);
    if (id < 0)
        return false;
    SoundInstance* instance = mSoundManager->GetSoundInstance(id);
    if (instance == nullptr)
        return false;
    // Recorded only once an instance exists, so a failed attempt leaves no entry and the next call
    // tries again.
    mSoundNames.emplace_back(name);
    mSoundIds.push_back(id);
    PlayAtRandomVolume(instance, minVolume, maxVolume, loop);
    return true;
}

bool GameApp::PlaySound(const std::string& name)
{
    return PlaySound(name.c_str(), 1.0f, 1.0f, false, false);
}

void GameApp::ReleaseSounds()
{
    if (mSoundManager != nullptr)
        for (int id : mSoundIds)
            if (id >= 0)
                mSoundManager->ReleaseSound(id);
    mSoundNames.clear();
    mSoundIds.clear();
}

} // namespace Tesk
