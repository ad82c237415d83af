#include "KivFile.h"
#include "ProfileStore.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <algorithm>

namespace Tesk
{

namespace
{

constexpr const char* kCameFromKey = "CameFrom";
constexpr const char* kZoomFromXKey = "ZoomFromX";
constexpr const char* kZoomFromYKey = "ZoomFromY";
// The line a framed close-up is centred on.
constexpr int kCloseUpCentreY = 320;

bool HasKey(const ProfileStore& store, const char* key)
{
    return store.GetEntries().count(key) != 0;
}

// A point along one side of the screen, the pointer's range: 0 to size.
int OnScreen(float value, int size)
{
    return value > 0 ? static_cast<int>(std::min(value, static_cast<float>(size))) : 0;
}

} // namespace

bool ScreenSelect::IsScreen(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mScreens.size();
}

int ScreenSelect::ReturnScreen()
{
    const ScreenRecord* active = GetActiveScreen();
    return active != nullptr ? active->mCameFrom : mPreviousScreen;
}

int ScreenSelect::SavedScreen()
{
    const ScreenRecord* active = GetActiveScreen();
    // A close-up on its way back to its parent is left already: the game goes on there.
    if (active != nullptr && mZoomLeaving && !active->mParent.empty())
    {
        const int parent = FindScreen(active->mParent.c_str());
        if (parent >= 0)
            return parent;
    }
    return mActiveScreen;
}

void ScreenSelect::SaveWayBack(ProfileStore* store, int saved)
{
    // The screen and the parents its close-ups go back to, each with the screen it was entered
    // from; a parent that is a close-up of its own adds a level.
    int screen = saved;
    for (std::size_t level = 0; level < mScreens.size() && IsScreen(screen); ++level)
    {
        const ScreenRecord& record = mScreens[static_cast<std::size_t>(screen)];
        const int from = record.mCameFrom;
        if (IsScreen(from))
            store->SetString(store->MakeKey(kCameFromKey, screen),
                             mScreens[static_cast<std::size_t>(from)].mName.c_str());
        if (record.mParent.empty())
            break;
        screen = FindScreen(record.mParent.c_str());
    }
    if (IsScreen(saved) && !mScreens[static_cast<std::size_t>(saved)].mParent.empty())
    {
        store->SetInt(kZoomFromXKey, mZoomFromX);
        store->SetInt(kZoomFromYKey, mZoomFromY);
    }
}

bool ScreenSelect::LeadsOut(int screen) const
{
    // More steps than screens went round a ring.
    for (std::size_t step = 0; step <= mScreens.size() && IsScreen(screen); ++step)
    {
        const ScreenRecord& record = mScreens[static_cast<std::size_t>(screen)];
        if (record.mParent.empty())
            return true;
        const int from = record.mCameFrom;
        // Going back to a close-up other than its parent makes that one lead back here.
        if (IsScreen(from) && !mScreens[static_cast<std::size_t>(from)].mParent.empty() &&
            mScreens[static_cast<std::size_t>(from)].mName != record.mParent)
            return false;
        screen = from;
    }
    return false;
}

void ScreenSelect::LoadCameFrom(ProfileStore* store, int screens)
{
    for (int j = 0; j < screens; ++j)
    {
        const char* name = store->GetString(store->MakeKey(kCameFromKey, j));
        mScreens[static_cast<std::size_t>(j)].mCameFrom = *name != '\0' ? FindScreen(name) : -1;
    }
    // A close-up whose saved way back does not take the player out, or that has none: its parent
    // is where it leads. The order does not matter: a way kept through a parent is that parent's
    // own way, kept too.
    for (std::size_t j = 0; j < mScreens.size(); ++j)
    {
        ScreenRecord& record = mScreens[j];
        if (!record.mParent.empty() && !LeadsOut(static_cast<int>(j)))
            record.mCameFrom = FindScreen(record.mParent.c_str());
    }
}

void ScreenSelect::LoadZoomOrigin(const ProfileStore& store)
{
    ScreenRecord* active = GetActiveScreen();
    if (active == nullptr || active->mParent.empty())
        return;
    float x = static_cast<float>(ScreenWidth() / 2);
    float y = kCloseUpCentreY;
    if (HasKey(store, kZoomFromXKey) || HasKey(store, kZoomFromYKey))
    {
        x = static_cast<float>(store.GetInt(kZoomFromXKey));
        y = static_cast<float>(store.GetInt(kZoomFromYKey));
    }
    else if (const ScreenRecord* parent = ParentOf(*active); parent != nullptr && parent->mScene != nullptr)
    {
        // A save without the pointer's place: the parent's object named like the close-up is what
        // opens it.
        const KivFile& scene = *parent->mScene;
        if (const SceneObject* door = scene.FindObject(active->mName.c_str()))
        {
            x = static_cast<float>(scene.mOriginX) + door->mX;
            y = static_cast<float>(scene.mOriginY) + door->mY;
        }
    }
    // The pointer never leaves the screen.
    mZoomFromX = OnScreen(x, ScreenWidth());
    mZoomFromY = OnScreen(y, ScreenHeight());
}

} // namespace Tesk
