#pragma once

#include "BSplineCurve.h"
#include "ScriptHandler.h"
#include "ScriptStep.h"

#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

class SceneObject;

// One item of a script file: a screen's item, or a global item that is also an inventory item.
// Copying copies every field and deep-copies texts, steps and handlers.
class ScriptRecord
{
public:
    BSplineCurve mFlightPath;
    float mFlightProgress = 0;
    SceneObject* mObject = nullptr;
    SceneObject* mCursorObject = nullptr;
    // Only saved and restored; nothing in play sets it.
    SceneObject* mObjectTarget = nullptr;
    std::string mName;
    std::string mDisplayName;
    std::vector<ScriptStep> mSteps;
    std::vector<ScriptHandler> mHandlers;
    // -1: never in the inventory; held while 0 <= mUsed < mMaxUses; used up at mMaxUses.
    int mUsed = -1;
    int mMaxUses = 1;
    int mGroup = 0;
    float mFlyX = 0;
    float mFlyY = 0;
    float mTargetX = 0;
    float mTargetY = 0;
    float mScale = 100;
    float mUseTimer = 0;
    bool mNavBack = false;
    bool mTop = false;
    float mSwingTime = 0;
    int mScreenIndex = -1;
    SceneObject* mCursorPicture = nullptr;
    bool mFirstPickup = true;
    bool mSwing = false;
    bool mInStrip = false;
    int mPickupX = 0;
    int mPickupY = 0;

    bool IsHeld() const { return mUsed >= 0 && mUsed < mMaxUses; }

    // First handler named exactly name; -1 when none.
    int FindHandler(const char* name) const;
    // First handler of the kind (and, with a non-empty target, whose mTarget equals it exactly).
    int FindHandlerByKind(int kind, const std::string& target) const;
    // First APPLY handler bound to clicked; any APPLY handler when clicked is mObjectTarget.
    int FindApplyHandler(const SceneObject* clicked) const;
};

// Records live at stable addresses: a record moved within or between lists keeps its pointers.
using ScriptRecordList = std::vector<std::unique_ptr<ScriptRecord>>;

// Position of that very record in the list; -1 when it is not there.
int IndexOfRecord(const ScriptRecordList& records, const ScriptRecord* record);

// The caption of an item name: lower case, '_' as a blank, the first letter upper case, no
// trailing blanks ("OLD_KEY" -> "Old key").
std::string MakeScriptCaption(const std::string& name);

} // namespace Tesk
