#include "Player.h"
#include "SceneText.h"
#include "ScreenSelect.h"

#include <algorithm>

namespace Tesk
{

namespace
{

// Held records before the first held record of the group: where the group's slot lies.
int HeldBeforeGroup(const ScriptRecordList& items, int group)
{
    int before = 0;
    for (const auto& record : items)
    {
        if (!record->IsHeld())
            continue;
        if (record->mGroup == group)
            break;
        ++before;
    }
    return before;
}

} // namespace

bool Player::GiveItem(const char* name, float scale)
{
    if (mScreenSelect != nullptr)
        mScreenSelect->ReleaseHeldItem();
    int index = FindRecordIndex(name, &mItems);
    if (index < 0)
        return false;
    ScriptRecord& record = *mItems[static_cast<std::size_t>(index)];
    int visible =
        mScreenSelect != nullptr && mScreenSelect->mSlotWidth > 0 ? 620 / mScreenSelect->mSlotWidth : 0;
    int slotsBefore = 0;
    if (record.mUsed == -1)
    {
        record.mFlyX = static_cast<float>(mFlyFromX);
        record.mFlyY = static_cast<float>(mFlyFromY);
        record.mPickupX = mFlyFromX;
        record.mPickupY = mFlyFromY;
        record.mTargetX = record.mFlyX;
        record.mTargetY = record.mFlyY + 2;
        record.mScale = scale;
        record.mUsed = 0;
        record.mFirstPickup = true;
        // The scroll is counted as if the record stood at its old place and at the end.
        slotsBefore =
            record.mGroup == 0 ? CountInventorySlots() + 1 : 2 + HeldBeforeGroup(mItems, record.mGroup);
        // The same record moves to the end: pointers to it stay valid, and its queued steps
        // and those of the records after it follow their records.
        const int last = static_cast<int>(mItems.size()) - 1;
        for (DelayedStep& queued : mDelayed)
        {
            if (queued.mScreenIndex != -1 || queued.mRecordIndex < 0)
                continue;
            if (queued.mRecordIndex == index)
                queued.mRecordIndex = last;
            else if (queued.mRecordIndex > index)
                --queued.mRecordIndex;
        }
        std::unique_ptr<ScriptRecord> moved = std::move(mItems[static_cast<std::size_t>(index)]);
        mItems.erase(mItems.begin() + index);
        mItems.push_back(std::move(moved));
    }
    else
    {
        auto copy = std::make_unique<ScriptRecord>(record);
        copy->mUsed = 0;
        copy->mMaxUses = 1;
        copy->mFlyX = static_cast<float>(mFlyFromX);
        copy->mFlyY = static_cast<float>(mFlyFromY);
        copy->mPickupX = mFlyFromX;
        copy->mPickupY = mFlyFromY;
        copy->mTargetX = record.mFlyX;
        copy->mTargetY = record.mFlyY + 2;
        copy->mScale = scale;
        copy->mFirstPickup = true;
        mItems.push_back(std::move(copy));
        slotsBefore = CountInventorySlots();
    }
    if (mScreenSelect != nullptr)
        mScreenSelect->mInventoryPos = std::max(0, slotsBefore - visible);
    RunGlobalInitHandler("SPAWN");
    return true;
}

} // namespace Tesk
