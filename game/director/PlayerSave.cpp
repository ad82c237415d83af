/*
 * Writes a running game to the profile store and brings it back. SaveState first runs out the
 * delayed steps, then writes flags, waiting finds, overlay and items, and has ScreenSelect write
 * its own part. LoadState checks the save, starts a game and lays the saved values over it in a
 * fixed order, with the items after the screens whose objects they point to. LoadGame wraps it and
 * tells a missing save from one that cannot be used.
 */
#include "DirectorServices.h"
#include "Intro.h"
#include "KivFile.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SavedNumbers.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

namespace Tesk
{

namespace
{

// A key in the store, not an expression. Its value also tells whether there is a game at all:
// CheckSavedGame reads 0 as none.
constexpr const char* kGameKey = "mScreenSelect->mID";
// The flag of a running tutorial: a saved game never resumes in it.
constexpr const char* kTutorialFlag = "TUTORIAL";

// LoadGame acts on these: only Usable is loaded, None fails without a reason, and the other two
// fail with one.
enum class SavedGame
{
    None,
    Usable,
    OtherVersion,
    Damaged,
};

SavedGame CheckSavedGame(const ProfileStore& store)
{
    if (store.GetInt(kGameKey) == 0)
        return SavedGame::None;
    if (ScreenSelect::IsSavedVersionSupported(store))
        return SavedGame::Usable;
    // Every save of a game writes its version: without one the save is not whole.
    return store.GetInt("SAVE_GAME_VERSION") == 0 ? SavedGame::Damaged : SavedGame::OtherVersion;
}

// A cut-scene name from the profile names a video beside the others, never a path.
bool IsPlainVideoName(const std::string& name)
{
    return !name.empty() && name.find("..") == std::string::npos &&
           name.find_first_of("/\\:") == std::string::npos;
}

// Pointers do not outlive the session, so an object is written as its index plus the number of its
// screen. No object is written as -1, and LoadItems then does not read the screen key.
void SaveObjectKeys(ProfileStore* store, const ScreenSelect& screens, const SceneObject* object,
                    const char* indexKey, const char* screenKey, int i)
{
    if (object == nullptr)
    {
        store->SetString(store->MakeKey(indexKey, i), "-1");
        return;
    }
    store->SetInt(store->MakeKey(indexKey, i), object->mIndex);
    store->SetInt(store->MakeKey(screenKey, i), screens.FindScreenByScene(object->mScene));
}

} // namespace

// Runs the waiting steps at once, whatever time they have left, and as instant ones. Steps beyond
// kFlushStepsPerPass are dropped when the queue is cleared.
void Player::FlushDelayedSteps()
{
    // Steps queued by the steps run join the end of the queue and may run in the same pass.
    const bool outerPass = mInDelayedPass;
    // Keeps RunActions from refilling the budget for each step, so the whole flush shares one
    // limit.
    mInDelayedPass = true;
    mStepBudget = kMaxStepsPerRun;
    for (std::size_t i = 0; i < mDelayed.size() && i < static_cast<std::size_t>(kFlushStepsPerPass); ++i)
    {
        // A copy, because running the step may queue more and move the queue's storage.
        const DelayedStep queued = mDelayed[i];
        std::vector<ScriptStep> step{queued.mStep};
        RunActions(&step, RecordAt(queued.mScreenIndex, queued.mRecordIndex), true);
        if (mScreenSelect != nullptr && mScreenSelect->IsHelpShown())
            mScreenSelect->CloseHelp(true);
    }
    mInDelayedPass = outerPass;
    mDelayed.clear();
}

// Returns false and writes nothing once QUIT or SHUTDOWN has cleared mSavingAllowed. Saving also
// changes the running game: open help is closed and delayed steps take effect early.
bool Player::SaveState(ProfileStore* store)
{
    if (!mSavingAllowed)
        return false;
    if (mScreenSelect != nullptr)
        mScreenSelect->CloseHelp(true);
    // No queued step is written below, so their effects must be in the flags and items before
    // those are saved.
    FlushDelayedSteps();
    if (mScreenSelect != nullptr)
        mScreenSelect->CloseHelp(true);
    FlushDelayedSteps();
    if (mScreenSelect != nullptr)
        mScreenSelect->CloseHelp(true);

    store->SetInt("mTipID", mTipID);
    store->SetFloat("fShowHelp", fShowHelp);
    store->SetInt("bSparkles", bSparkles ? 1000 : 0);
    // The running tutorial goes on: only the written flags leave out its first entry.
    const std::vector<std::string>& flags = SF.Names();
    const bool tutorial = SF.IsSet(kTutorialFlag);
    // The count must match the keys written. Flags A, TUTORIAL, B give a size of 2 with A at 0 and
    // B at 1, since the written index does not advance for the entry left out.
    store->SetInt("SF.size", static_cast<int>(flags.size()) - (tutorial ? 1 : 0));
    int written = 0;
    bool skipped = false;
    for (const std::string& flag : flags)
    {
        if (tutorial && !skipped && flag == kTutorialFlag)
        {
            skipped = true;
            continue;
        }
        store->SetString(store->MakeKey("SF", written++), flag.c_str());
    }
    // Records that the found box is open. LoadState opens it again from the names in mSpawnLater.
    store->SetBool("bSpawnFrame", mScreenSelect != nullptr && mScreenSelect->mSpawnFrame != 0 &&
                                      mScreenSelect->mBoxAlpha > 0);
    store->SetInt("mSpawnLater.size", static_cast<int>(mSpawnLater.size()));
    for (std::size_t i = 0; i < mSpawnLater.size(); ++i)
        store->SetString(store->MakeKey("mSpawnLater", static_cast<int>(i)), mSpawnLater[i].c_str());
    // A passive overlay is not saved and does not come back on loading.
    if (mIntro != nullptr && !mIntro->mPassive)
    {
        store->SetBool("bIntro", true);
        store->SetString("mIntro", mIntro->KivFile::mName.c_str());
    }
    // Without a screen selection the game key and the items are not written, yet the call still
    // reports success.
    if (mScreenSelect == nullptr)
        return true;

    store->SetInt(kGameKey, mScreenSelect->mID);
    store->SetFloat("fHint", fHint);
    store->SetInt("mUsedHints", mUsedHints);
    store->SetInt("mUsedSkips", mUsedSkips);
    SaveItems(store);
    mScreenSelect->SaveState(store);
    return true;
}

// Needs mScreenSelect, which SaveState has checked. Records keep their list order, and those not
// yet given are written too, with mUsed at -1.
void Player::SaveItems(ProfileStore* store)
{
    store->SetInt("mItems.size", static_cast<int>(mItems.size()));
    for (std::size_t index = 0; index < mItems.size(); ++index)
    {
        const ScriptRecord& record = *mItems[index];
        const int i = static_cast<int>(index);
        store->SetString(store->MakeKey("I.N", i), record.mName.c_str());
        SaveObjectKeys(store, *mScreenSelect, record.mObject, "I.O", "I.OSID", i);
        SaveObjectKeys(store, *mScreenSelect, record.mObjectTarget, "I.OT", "I.OTSID", i);
        store->SetInt(store->MakeKey("I.U", i), record.mUsed);
        store->SetInt(store->MakeKey("I.G", i), record.mGroup);
        // Positions are stored as whole numbers, so a fraction is lost between saving and loading.
        store->SetInt(store->MakeKey("I.TX", i), SavedInteger(record.mTargetX));
        store->SetInt(store->MakeKey("I.TY", i), SavedInteger(record.mTargetY));
        store->SetInt(store->MakeKey("I.M", i), record.mMaxUses);
        store->SetBool(store->MakeKey("I.FPU", i), record.mFirstPickup);
    }
}

bool Player::LoadState(ProfileStore* store)
{
    // Checked before anything of the running game goes: a refused save leaves it as it was.
    if (CheckSavedGame(*store) != SavedGame::Usable)
        return false;
    ReplaceOverlay(nullptr);
    mTipID = store->GetInt("mTipID");
    fShowHelp = store->GetFloat("fShowHelp");
    bSparkles = store->GetInt("bSparkles") > 0;
    mSpawnLater.resize(static_cast<std::size_t>(SavedCount(*store, "mSpawnLater.size")));
    for (std::size_t i = 0; i < mSpawnLater.size(); ++i)
        mSpawnLater[i] = store->GetString(store->MakeKey("mSpawnLater", static_cast<int>(i)));

    // The hint state, counters and flags are read after this, so that the saved values replace
    // whatever starting a game sets.
    StartGame();
    fHint = store->GetFloat("fHint");
    mUsedHints = store->GetInt("mUsedHints");
    mUsedSkips = store->GetInt("mUsedSkips");
    SF.Clear();
    const int flags = SavedCount(*store, "SF.size");
    for (int i = 0; i < flags; ++i)
        SF.Add(store->GetString(store->MakeKey("SF", i)));
    // The version was checked before the old game went; a refusal here still fails the load.
    if (mScreenSelect != nullptr && !mScreenSelect->LoadState(store))
        return false;
    // Comes after the screens have loaded, because saved objects are looked up in their scenes.
    LoadItems(store);

    if (store->GetInt("bIntro") > 0)
    {
        // An overlay opened since the load began must go before mIntro is set to a new one.
        ReplaceOverlay(nullptr);
        const std::string name = store->GetString("mIntro");
        if (IsPlainVideoName(name))
            mIntro = new Intro(mServices != nullptr ? mServices->GetApp() : nullptr, name, 0, 1, 0.0f, false);
    }
    else if (mIntro != nullptr)
    {
        ReplaceOverlay(nullptr);
        if (mServices != nullptr)
            mServices->ReleaseSounds();
    }
    // Done last, since the dialog takes its item name from mSpawnLater and the loaded items.
    if (store->GetInt("bSpawnFrame") > 0)
        ExecuteStep(DIALOG, "ALLCLUESFOUND", nullptr, nullptr, nullptr, false);
    return true;
}

// Indices from the profile may not fit the scene: with 12 objects, index 12 or -1 gives null, and
// the item simply has no object.
SceneObject* Player::SavedObject(int screenIndex, int objectIndex) const
{
    const KivFile* scene = SceneOf(screenIndex);
    if (scene == nullptr || objectIndex < 0 ||
        static_cast<std::size_t>(objectIndex) >= scene->mObjects.size())
        return nullptr;
    return scene->mObjects[static_cast<std::size_t>(objectIndex)].get();
}

void Player::LoadItems(ProfileStore* store)
{
    const int count = SavedCount(*store, "mItems.size");
    // A save without items leaves the list that the started game has.
    if (count == 0)
        return;
    ScriptRecordList items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const ScriptRecord* found = FindRecord(store->GetString(store->MakeKey("I.N", i)), nullptr);
        if (found == nullptr)
        {
            // An unknown name still gets a blank record, so the items after it keep their saved
            // positions.
            items.push_back(std::make_unique<ScriptRecord>());
            continue;
        }
        // Steps and handlers come from the record found by name; the store supplies just the
        // values that change in play.
        auto record = std::make_unique<ScriptRecord>(*found);
        const int object = store->GetInt(store->MakeKey("I.O", i));
        if (object != -1)
            record->mObject = SavedObject(store->GetInt(store->MakeKey("I.OSID", i)), object);
        const int target = store->GetInt(store->MakeKey("I.OT", i));
        if (target != -1)
            record->mObjectTarget = SavedObject(store->GetInt(store->MakeKey("I.OTSID", i)), target);
        record->mUsed = store->GetInt(store->MakeKey("I.U", i));
        record->mGroup = store->GetInt(store->MakeKey("I.G", i));
        record->mMaxUses = store->GetInt(store->MakeKey("I.M", i));
        record->mTargetX = static_cast<float>(store->GetInt(store->MakeKey("I.TX", i)));
        record->mTargetY = static_cast<float>(store->GetInt(store->MakeKey("I.TY", i)));
        // The item starts at its target, so it does not fly in again after loading.
        record->mFlyX = record->mTargetX;
        record->mFlyY = record->mTargetY;
        record->mFirstPickup = store->GetInt(store->MakeKey("I.FPU", i)) > 0;
        items.push_back(std::move(record));
    }
    // Replaced only after the loop, so the lookups by name above work on an unchanged list.
    mItems = std::move(items);
}

// False with an empty reason means there is no saved game; false with a text means one exists but
// could not be loaded. The reason may be null if the caller does not want it.
bool Player::LoadGame(ProfileStore* store, std::string* reason)
{
    if (reason != nullptr)
        reason->clear();
    const SavedGame saved = CheckSavedGame(*store);
    if (saved == SavedGame::None)
        return false;
    // If LoadState refuses a save that passed the check, the reason given below is the damaged
    // one.
    if (saved == SavedGame::Usable && LoadState(store))
        return true;
    if (reason != nullptr)
    {
        // Never empty: an empty reason would let the menu start a new game over this one.
        const char* id = saved == SavedGame::OtherVersion ? "SAVE_GAME_OTHER_VERSION" : "SAVE_GAME_DAMAGED";
        *reason = mServices != nullptr ? mServices->GetString(id) : std::string();
        // Without services or a translated text, the text's id itself serves as the reason.
        if (reason->empty())
            *reason = id;
    }
    return false;
}

void Player::SaveGame(ProfileStore* store)
{
    // The result is dropped, so a save that is not allowed passes silently.
    SaveState(store);
}

} // namespace Tesk
