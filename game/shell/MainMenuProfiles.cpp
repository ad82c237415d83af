/*
 * Keeps the player's record and the running game in profile files and makes a stored profile
 * current again. A name is looked up in mProfiles, the result of the last folder scan, which gives
 * the path to read or write. One store carries both the profile record and the game's state.
 * Saving therefore scans again afterwards, so that later lookups see what was written.
 */
#include "BigMessage.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "MainMenu.h"
#include "MoreLink.h"
#include "PlatformFiles.h"
#include "ProfileFiles.h"
#include "ProfileStore.h"

namespace Tesk
{

namespace
{

// A link file is a few lines; anything larger is not one.
constexpr std::uint64_t kMaxLinkFileSize = 64 * 1024;

} // namespace

std::string MainMenu::ProfileFolder() const
{
    return GetProfileFolder(mApp->mProductName);
}

int MainMenu::ScanProfiles(bool deleteCorrupted, std::vector<ProfileFileFault>* faults)
{
    return ScanProfileFolder(ProfileFolder(), deleteCorrupted, &mProfiles, faults);
}

bool MainMenu::SaveProfile(const std::string& name)
{
    if (name.empty())
        return false;
    std::string path;
    const int found = FindProfile(mProfiles, name);
    if (found >= 0)
        path = mProfiles[static_cast<std::size_t>(found)].mPath;
    else
    {
        // An unknown name becomes a new profile with a fresh record, so whatever the caller had
        // set in mProfile is lost; Play sets the difficulty again for this reason.
        mProfile.Reset();
        MakeProfileFolder(mApp->mProductName);
        path = FindFreeProfilePath(ProfileFolder());
        // All hundred numbers taken: no other player's file is overwritten.
        if (path.empty())
            return false;
    }
    ProfileStore store;
    store.SetString("PROFILE_NAME", name.c_str());
    mProfile.Save(&store);
    if (mPlayer != nullptr)
        mPlayer->SaveGame(&store);
    std::string failure;
    if (!store.Save(path.c_str(), &failure))
    {
        // The last good save stays; the player hears of the first failure of the run.
        if (!mSaveFailureTold)
            mSaveFailureTold =
                ShowMessageBox(mApp->GetString("SAVE_FAILED_TEXT") + " " + failure,
                               mApp->GetString("SAVE_FAILED"), false, false, false, false) >= 0;
        return false;
    }
    // Damaged files are left in place here; only OpenProfileDialog asks for their removal.
    ScanProfiles(false);
    return true;
}

bool MainMenu::LoadGame(const std::string& name, std::string* refusal)
{
    const int found = FindProfile(mProfiles, name);
    if (found < 0)
        return false;
    // The record and the name become current before the file is read, and stay so even if the load
    // then fails.
    mProfile = mProfiles[static_cast<std::size_t>(found)];
    SetPlayerName(mProfile.mName);
    ProfileStore store;
    if (!store.Load(mProfile.mPath.c_str()))
        return false;
    if (mPlayer == nullptr)
        return true;
    std::string reason;
    const bool loaded = mPlayer->LoadGame(&store, &reason);
    // Filled only when the game itself refuses. Play starts a new game at once on an empty
    // refusal, but asks the player first on any other.
    if (!loaded && refusal != nullptr)
        *refusal = reason;
    return loaded;
}

void MainMenu::SaveOnExit()
{
    if (mPlayerName.empty())
    {
        const std::string fallback = mApp->GetString("DEFAULT_PLAYER");
        if (fallback.empty())
            return;
        SetPlayerName(fallback);
    }
    if (mPlayer != nullptr)
        SaveProfile(mPlayerName);
    // The name is remembered even when no game is running or the save has failed.
    WriteLastProfile(mApp->mProductName, mPlayerName);
}

void MainMenu::SaveGameInPlay()
{
    if (mPlayer != nullptr)
        SaveOnExit();
}

void MainMenu::OpenMoreLink()
{
    std::string bytes;
    if (!Platform::ReadWholeFile("more.url", &bytes, kMaxLinkFileSize))
        return;
    const std::string address = ReadLinkAddress(bytes.data(), bytes.size());
    if (!address.empty())
        mApp->OpenURL(address, false);
}

} // namespace Tesk
