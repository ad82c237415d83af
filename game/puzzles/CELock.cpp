#include "CELock.h"

#include "SceneObject.h"

// Sets up a six-piece SwapRow in reversed order and keeps it locked while the door is closed.
CELock::CELock(Tesk::KivFile* scene, PuzzleHost& host)
    : SwapRow(scene, host, {"CELock", 6, ExchangedProperty::Y, "metalbar_click", "ELOCK_INSTRUCTIONS"}),
      mDoorClosed(mFrame.Require("DOOR_CLOSED"))
{
    if (mFrame.IsInert())
        return;
    // The bars start in reverse order.
    ExchangePieces(1, 6);
    ExchangePieces(2, 5);
    ExchangePieces(3, 4);
}

bool CELock::IsLocked() const
{
    // A missing door picture counts as locked.
    return mDoorClosed == nullptr || mDoorClosed->mHidden == 0;
}
