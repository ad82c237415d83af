/*
 * Builds and tears down the running game and answers lookups in its script records. Records live
 * in one global list, which doubles as the inventory, and in one list per screen; index -1 or a
 * null screen selects the global list. Lookups report a miss with null or -1, so callers must test
 * the result before using it.
 */
#include "Player.h"

#include "DirectorPuzzleHost.h"
#include "Intro.h"
#include "SceneText.h"
#include "ScreenSelect.h"

#include <algorithm>

namespace Tesk
{

// The puzzle host receives a reference to a Player whose later members are not constructed yet, so
// its constructor must not use them.
Player::Player(GameApp* app, MainMenu* owner, DirectorServices* services)
    : GameDirector(kKindCode), mPuzzleHost(std::make_unique<DirectorPuzzleHost>(*this)), mApp(app),
      mMainMenu(owner), mServices(services)
{
}

// The game screen and the overlay go first, while the records, flags and delayed steps still
// exist. Default member destruction would run the other way round, and it would not delete mIntro,
// a raw pointer owned here.
Player::~Player()
{
    mScreenSelect.reset();
    delete mIntro;
    mIntro = nullptr;
    mDelayed.clear();
    SF.Clear();
    mSpawnLater.clear();
    mItems.clear();
}

ScriptRecordList* Player::RecordsOf(int screenIndex)
{
    if (screenIndex == -1)
        return &mItems;
    // The negative test has to precede the cast, which would turn -1 into a huge unsigned index.
    if (mScreenSelect == nullptr || screenIndex < 0 ||
        static_cast<std::size_t>(screenIndex) >= mScreenSelect->mScreens.size())
        return nullptr;
    return &mScreenSelect->mScreens[static_cast<std::size_t>(screenIndex)].mItems;
}

KivFile* Player::SceneOf(int screenIndex) const
{
    if (mScreenSelect == nullptr || screenIndex < 0 ||
        static_cast<std::size_t>(screenIndex) >= mScreenSelect->mScreens.size())
        return nullptr;
    return mScreenSelect->mScreens[static_cast<std::size_t>(screenIndex)].mScene;
}

ScriptRecord* Player::RecordAt(int screenIndex, int recordIndex)
{
    ScriptRecordList* records = RecordsOf(screenIndex);
    if (records == nullptr || recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= records->size())
        return nullptr;
    return (*records)[static_cast<std::size_t>(recordIndex)].get();
}

ScriptRecord* Player::FindRecord(const char* name, ScreenRecord* screen)
{
    ScriptRecordList& records = screen != nullptr ? screen->mItems : mItems;
    int index = FindRecordIndex(name, &records);
    return index < 0 ? nullptr : records[static_cast<std::size_t>(index)].get();
}

// Compares without case and returns the first match, so a later record with the same name is not
// found.
int Player::FindRecordIndex(const char* name, const ScriptRecordList* records) const
{
    if (name == nullptr)
        return -1;
    if (records == nullptr)
        records = &mItems;
    for (std::size_t i = 0; i < records->size(); ++i)
        if (SceneText::EqualsNoCase((*records)[i]->mName, name))
            return static_cast<int>(i);
    return -1;
}

int Player::GetRecordIndex(const ScriptRecord* record, const ScreenRecord* screen) const
{
    return IndexOfRecord(screen != nullptr ? screen->mItems : mItems, record);
}

// Compares addresses; a null object matches the first record that has no object.
int Player::FindRecordByObject(const ScriptRecordList& records, const SceneObject* object)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i]->mObject == object)
            return static_cast<int>(i);
    return -1;
}

// Held items of group 0 take one slot each, while held items sharing another group take one
// together. Groups 0, 0, 3, 3 and 5 make 4 slots.
int Player::CountInventorySlots() const
{
    int slots = 0;
    std::vector<int> groups;
    for (const auto& record : mItems)
    {
        if (!record->IsHeld())
            continue;
        if (record->mGroup == 0)
            ++slots;
        else if (std::find(groups.begin(), groups.end(), record->mGroup) == groups.end())
        {
            groups.push_back(record->mGroup);
            ++slots;
        }
    }
    return slots;
}

bool Player::IsItemHeld(const char* name) const
{
    if (name == nullptr)
        return false;
    // Scans the whole list instead of using FindRecord, because the first record of that name may
    // not be the held one.
    for (const auto& record : mItems)
        if (record->IsHeld() && SceneText::EqualsNoCase(record->mName, name))
            return true;
    return false;
}

void Player::ReleaseSceneImages()
{
    if (mScreenSelect != nullptr)
        mScreenSelect->ReleaseSceneImages();
}

} // namespace Tesk
