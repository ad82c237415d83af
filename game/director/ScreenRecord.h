#pragma once

#include "ScriptRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

class CEventListener;
class KivFile;

// One location of the game. The screen manager, not the record, deletes the scene and the
// puzzle; a copy deep-copies the items.
class ScreenRecord
{
public:
    std::string mName;
    std::string mAltName;
    std::string mParent;
    std::string mHoItem;
    std::uint8_t mOutdoor = 1;
    std::int32_t mRainType = 0;
    std::uint8_t mWater = 0;
    std::uint8_t mTransition = 1;
    KivFile* mScene = nullptr;
    CEventListener* mPuzzle = nullptr;
    std::uint8_t mIsHoScene = 0;
    std::uint8_t mAllFound = 0;
    std::int32_t mLoadedPixels = 0;
    std::int32_t mAge = 0;
    // The screen this one was entered from, where NAV=PREV leads; -1 when none. Coming back from
    // its own close-up is no entering: the screen keeps the one it was entered from before.
    std::int32_t mCameFrom = -1;
    ScriptRecordList mItems;
    std::vector<int> mHoSceneItems;

    ScreenRecord(const char* name, const char* parent);
    ScreenRecord(const ScreenRecord& other);
    ScreenRecord& operator=(const ScreenRecord& other);
    ScreenRecord(ScreenRecord&&) noexcept = default;
    ScreenRecord& operator=(ScreenRecord&&) noexcept = default;
    ~ScreenRecord() = default;
};

} // namespace Tesk
