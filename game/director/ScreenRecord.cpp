/*
 * Builds and copies screen records so that each copy owns its own script records while sharing the
 * scene and puzzle pointers.
 */
#include "ScreenRecord.h"

namespace Tesk
{

namespace
{

ScriptRecordList CopyRecords(const ScriptRecordList& records)
{
    ScriptRecordList copy;
    copy.reserve(records.size());
    for (const auto& record : records)
        copy.push_back(std::make_unique<ScriptRecord>(*record));
    return copy;
}

} // namespace

ScreenRecord::ScreenRecord(const char* name, const char* parent)
    : mName(name != nullptr ? name : ""), mParent(parent != nullptr ? parent : "")
{
}

// A new field must be added to this list too, or copies silently keep its default value.
ScreenRecord::ScreenRecord(const ScreenRecord& other)
    : mName(other.mName), mAltName(other.mAltName), mParent(other.mParent), mHoItem(other.mHoItem),
      mOutdoor(other.mOutdoor), mRainType(other.mRainType), mWater(other.mWater),
      mTransition(other.mTransition), mScene(other.mScene), mPuzzle(other.mPuzzle),
      mIsHoScene(other.mIsHoScene), mAllFound(other.mAllFound), mLoadedPixels(other.mLoadedPixels),
      mAge(other.mAge), mCameFrom(other.mCameFrom), mItems(CopyRecords(other.mItems)),
      mHoSceneItems(other.mHoSceneItems)
{
}

ScreenRecord& ScreenRecord::operator=(const ScreenRecord& other)
{
    // The temporary selects the move assignment, which takes over the fresh item list; copying
    // first leaves this record unchanged if an allocation throws.
    if (this != &other)
        *this = ScreenRecord(other);
    return *this;
}

} // namespace Tesk
