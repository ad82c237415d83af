#include "Diary.h"
#include "DirectorServices.h"
#include "KivFile.h"
#include "ObjectTween.h"
#include "ProfileStore.h"
#include "SavedNumbers.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <algorithm>

namespace Tesk
{

namespace
{

constexpr int kSaveGameVersion = 1;

// The flags an object has once the tutorial lock of its scene is lifted: a locked scene keeps
// each object's own flags aside while it holds them passive.
int UnlockedFlags(const SceneObject& object, bool sceneLocked)
{
    return sceneLocked && object.mSavedFlags != -1 ? object.mSavedFlags : object.mFlags;
}

void SaveHiddenObjectList(ProfileStore* store, const ScreenRecord& screen, int j)
{
    if (screen.mHoSceneItems.empty())
        return;
    store->SetBool(store->MakeKey("AllFound", j), screen.mAllFound != 0);
    store->SetString(store->MakeKey("HOItem", j), screen.mHoItem.c_str());
    store->SetInt(store->MakeKey("HOSceneItemsSize", j), static_cast<int>(screen.mHoSceneItems.size()));
    for (std::size_t k = 0; k < screen.mHoSceneItems.size(); ++k)
        store->SetInt(store->MakeKey2("HOSceneItems", j, static_cast<int>(k)), screen.mHoSceneItems[k]);
}

void SaveObjects(ProfileStore* store, const KivFile& scene, int j, bool sceneLocked)
{
    for (std::size_t index = 0; index < scene.mObjects.size(); ++index)
    {
        const SceneObject& object = *scene.mObjects[index];
        const int k = static_cast<int>(index);
        store->SetBool(store->MakeKey2("S1", j, k), object.mHidden != 0);
        store->SetBool(store->MakeKey2("S2", j, k), object.mInvisible != 0);
        store->SetInt(store->MakeKey2("S3", j, k), UnlockedFlags(object, sceneLocked));
        store->SetInt(store->MakeKey2("S4", j, k), SavedInteger(255 - object.mAlpha));
        if (object.mTween == nullptr)
            continue;
        store->SetFloat(store->MakeKey2("S5", j, k), object.mTween->mTime);
        store->SetBool(store->MakeKey2("S6", j, k), object.mTween->mRunning != 0);
        store->SetBool(store->MakeKey2("S7", j, k), object.mTween->mLoop != 0);
        store->SetBool(store->MakeKey2("S8", j, k), object.mTween->mDrawAtEnd != 0);
    }
}

// Entries naming no object of the scene are dropped.
void LoadHiddenObjectList(ProfileStore* store, ScreenRecord& screen, int j)
{
    const int size = SavedCount(*store, store->MakeKey("HOSceneItemsSize", j));
    if (size <= 0)
        return;
    screen.mHoItem = store->GetString(store->MakeKey("HOItem", j));
    screen.mIsHoScene = 1;
    if (screen.mScene != nullptr)
    {
        screen.mScene->mIsHoScene = 1;
        screen.mScene->mScrolls = 0;
    }
    screen.mAllFound = store->GetBool(store->MakeKey("AllFound", j));
    const int objects = screen.mScene != nullptr ? static_cast<int>(screen.mScene->mObjects.size()) : 0;
    screen.mHoSceneItems.clear();
    for (int k = 0; k < size; ++k)
    {
        const int object = store->GetInt(store->MakeKey2("HOSceneItems", j, k));
        if (object >= 0 && object < objects)
            screen.mHoSceneItems.push_back(object);
    }
}

// The whole number a key holds from pos as MakeKey2 writes it ("%d" of a value from 0): no sign,
// no leading zero. -1 when there is none; pos moves past it.
int KeyIndex(const std::string& key, std::size_t& pos)
{
    const std::size_t start = pos;
    long value = 0;
    while (pos < key.size() && key[pos] >= '0' && key[pos] <= '9' && pos - start < 9)
        value = value * 10 + (key[pos++] - '0');
    if (pos == start || (key[start] == '0' && pos - start > 1))
        return -1;
    return static_cast<int>(value);
}

void ResetObject(SceneObject& object)
{
    object.mHidden = 0;
    object.mInvisible = 0;
    object.mFlags = 0;
    object.mAlpha = 255;
    if (object.mTween == nullptr)
        return;
    object.mTween->mTime = 0;
    object.mTween->mRunning = 0;
    object.mTween->mLoop = 0;
    object.mTween->mDrawAtEnd = 0;
}

void LoadObjectKey(SceneObject& object, char which, int number)
{
    switch (which)
    {
    case '1':
        object.mHidden = number > 0;
        return;
    case '2':
        object.mInvisible = number > 0;
        return;
    case '3':
        object.mFlags = number;
        return;
    case '4':
        // An opacity outside 0..255 is none the drawing knows.
        object.mAlpha = std::clamp(255.0f - static_cast<float>(number), 0.0f, 255.0f);
        return;
    default:
        break;
    }
    if (object.mTween == nullptr)
        return;
    if (which == '5')
        object.mTween->mTime = static_cast<float>(number / 1000.0);
    else if (which == '6')
        object.mTween->mRunning = number > 0;
    else if (which == '7')
        object.mTween->mLoop = number > 0;
    else if (which == '8')
        object.mTween->mDrawAtEnd = number > 0;
}

// The object keys "S1_j_k" to "S8_j_k" of the first screens: a missing key reads as its default,
// so every object starts from the defaults and one walk over the stored keys applies the rest
// (far fewer than a look-up per object and key).
void LoadObjects(const ProfileStore& store, std::vector<ScreenRecord>& screens, int count)
{
    for (int j = 0; j < count; ++j)
        if (KivFile* scene = screens[static_cast<std::size_t>(j)].mScene)
            for (auto& object : scene->mObjects)
                ResetObject(*object);
    const auto& entries = store.GetEntries();
    for (auto it = entries.lower_bound("S1_"); it != entries.end() && it->first < "S9"; ++it)
    {
        const std::string& key = it->first;
        if (key.size() < 6 || key[1] < '1' || key[1] > '8' || key[2] != '_')
            continue;
        std::size_t pos = 3;
        const int j = KeyIndex(key, pos);
        if (j < 0 || j >= count || pos >= key.size() || key[pos] != '_')
            continue;
        ++pos;
        const int k = KeyIndex(key, pos);
        KivFile* scene = screens[static_cast<std::size_t>(j)].mScene;
        if (k < 0 || pos != key.size() || scene == nullptr ||
            static_cast<std::size_t>(k) >= scene->mObjects.size())
            continue;
        LoadObjectKey(*scene->mObjects[static_cast<std::size_t>(k)], key[1], store.GetInt(key.c_str()));
    }
}

} // namespace

bool ScreenSelect::IsSavedVersionSupported(const ProfileStore& store)
{
    return store.GetInt("SAVE_GAME_VERSION") == kSaveGameVersion;
}

bool ScreenSelect::SaveState(ProfileStore* store)
{
    if (mCarriedPart != nullptr)
    {
        mCarriedPart->Show(false);
        mCarriedPart = nullptr;
    }
    ReleaseHeldItem();

    store->SetInt("SAVE_GAME_VERSION", kSaveGameVersion);
    const int saved = SavedScreen();
    store->SetInt("ActiveScreenID", saved);
    store->SetInt("InventoryPos", mInventoryPos);
    store->SetBool("Quit2Menu", mQuitToMenu != 0);
    store->SetBool("GUI", mGuiVisible != 0);
    store->SetBool("RAIN", mRain != 0);
    store->SetBool("SpawnFrame", mSpawnFrame != 0 && mBoxUp != 0);
    store->SetInt("Screens.size", static_cast<int>(mScreens.size()));
    SaveWayBack(store, saved);
    // The saved flags are those without the tutorial lock, which stays on in the running game.
    const ScreenRecord* active = GetActiveScreen();
    const KivFile* lockedScene =
        active != nullptr && active->mScene != nullptr && active->mScene->mLocked != 0 ? active->mScene
                                                                                       : nullptr;
    for (std::size_t index = 0; index < mScreens.size(); ++index)
    {
        const ScreenRecord& screen = mScreens[index];
        const int j = static_cast<int>(index);
        SaveHiddenObjectList(store, screen, j);
        if (screen.mPuzzle != nullptr)
            screen.mPuzzle->SaveState(store);
        if (screen.mScene != nullptr)
            SaveObjects(store, *screen.mScene, j, screen.mScene == lockedScene);
    }
    if (mDiary != nullptr)
        mDiary->SaveState(store);
    return true;
}

bool ScreenSelect::LoadState(ProfileStore* store)
{
    if (!IsSavedVersionSupported(*store))
        return false;
    mActiveScreen = store->GetInt("ActiveScreenID");
    // A screen the scripts no longer build: the game goes on from the first.
    if (GetActiveScreen() == nullptr)
        mActiveScreen = 0;
    // A first visible slot beyond the entries of the store is no inventory this save held.
    mInventoryPos = SavedCount(*store, "InventoryPos");
    mQuitToMenu = store->GetBool("Quit2Menu");
    mGuiVisible = store->GetBool("GUI");
    mRain = store->GetBool("RAIN");

    const int screens = std::min(SavedCount(*store, "Screens.size"), static_cast<int>(mScreens.size()));
    for (int j = 0; j < screens; ++j)
        LoadHiddenObjectList(store, mScreens[static_cast<std::size_t>(j)], j);
    LoadObjects(*store, mScreens, screens);
    // A puzzle reads its keys over its scene's restored objects.
    for (int j = 0; j < screens; ++j)
        if (CEventListener* puzzle = mScreens[static_cast<std::size_t>(j)].mPuzzle)
            puzzle->LoadState(store);
    LoadCameFrom(store, screens);
    const int loaded = mActiveScreen;
    GoToScreen(mActiveScreen);
    // The entering handler may have gone on elsewhere.
    if (mActiveScreen == loaded)
        LoadZoomOrigin(*store);
    mBlackAlpha = 255;
    if (mDiary != nullptr)
        mDiary->LoadState(store);
    mSpawnFrame = store->GetBool("bSpawnFrame");
    if (mSpawnFrame)
    {
        ShowDialog(mServices != nullptr ? mServices->GetString("ALLCLUESFOUND") : std::string(), 0, -1, true,
                   false, false);
        mSpawnFrame = 1;
    }
    return true;
}

} // namespace Tesk
