/*
 * Opens and closes the message box and sets the texts of tips and item labels. ShowDialog fills
 * the box state; FinishDialog clears it, runs the script handlers that waited for the box and
 * hands over the items queued in mSpawnLater. Tips and labels are only timed here, and both are
 * refused while a box is up.
 */
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// The found box shows an item at the size of its "BIG_" picture: the flight starts there. A
// missing picture or an empty frame gives the plain size.
float FoundBoxScale(const KivFile* items, const std::string& name)
{
    if (items == nullptr)
        return 100;
    const SceneObject* big = items->FindObject(("BIG_" + name).c_str());
    const SceneObject* small = items->FindObject(name.c_str());
    if (big == nullptr || small == nullptr)
        return 100;
    int bigWidth = items->GetFrameWidth(big->mFrame);
    int smallWidth = items->GetFrameWidth(small->mFrame);
    if (bigWidth <= 0 || smallWidth <= 0)
        return 100;
    // A big picture 120 wide against a plain one 60 wide gives 200.
    return static_cast<float>(bigWidth) * 100 / static_cast<float>(smallWidth);
}

} // namespace

void ScreenSelect::ShowDialog(const std::string& text, int, int tag, bool force, bool talk, bool found)
{
    if (!force && (mOverMenuButton || IsHelpShown()))
        return;
    if (!mBoxUp)
        PlaySound(found ? "FOUND" : talk ? "TALK" : "MESSAGE_BOX");
    else
        mBoxAlpha = 0;
    // Cuts a running tip down to one more unit at most.
    mTipTime = std::min(mTipTime, 1.0f);
    mSpawnClock = 0;
    mTalkPending = talk;
    mOkPressed = 0;
    mOverOkButton = 0;
    // Overwritten on each call, which is why LoadState sets the flag again after its own call.
    mSpawnFrame = found;
    mSpawnFrameDone = 0;
    mBoxUp = 1;
    mBoxText = text;
    mBoxGrow = 20;
    mBoxHasOk = 1;
    mBoxTag = tag;
    mBoxCloseRequested = 0;
    mBoxWidth = talk ? 800 : 400;
    mBoxHeight = talk ? 70 : 300;
}

void ScreenSelect::FinishDialog()
{
    mBoxAlpha = 0;
    mBoxUp = 0;
    mBoxTag = -1;
    if (mTalkPending)
    {
        // Cleared before the handler runs, so that a new talk opened by END_TALK keeps its own
        // flag.
        mTalkPending = 0;
        RunInitHandler(GetActiveScreen(), "END_TALK", false);
    }
    if (!mSpawnFrame || mPlayer->mSpawnLater.empty())
        return;
    mSpawnFrame = 0;
    // The handlers below may queue items for a box of their own: those stay queued for it.
    std::vector<std::string> names;
    names.swap(mPlayer->mSpawnLater);
    RunInitHandler(GetActiveScreen(), "SPAWN", false);
    PlaySound("ITEM_APPLY_OK");
    for (const std::string& name : names)
    {
        mPlayer->GiveItem(name.c_str(), FoundBoxScale(mItemsScene, name));
        int index = mPlayer->FindRecordIndex(name.c_str(), nullptr);
        // Holds the item in place for one unit before UpdateFlight lets it fly.
        if (index >= 0)
            mPlayer->mItems[static_cast<std::size_t>(index)]->mSwingTime = 1;
    }
}

void ScreenSelect::ShowTip(const std::string& text, float)
{
    if (mOverMenuButton || mBoxUp)
        return;
    mTipShown = 1;
    // 40 characters stay for 8 units, 10 for the minimum of 5.
    mTipTime = std::max(0.2f * static_cast<float>(text.size()), 5.0f);
    mTipText = text;
    mLabelTime = 0;
}

void ScreenSelect::ShowItemLabel(const std::string& text, float x, float y)
{
    if (mOverMenuButton || mBoxUp || IsHelpShown())
        return;
    mLabelTime = 1;
    mLabelX = x;
    mLabelY = y;
    mLabelText = text;
}

} // namespace Tesk
