/*
 * Looks up an item's handlers by name, kind or clicked object, finds a record's place in a list,
 * and makes captions from item names. The searches run from the front, so the list order decides
 * between several matches, and -1 means no match.
 */
#include "ScriptRecord.h"

#include "SceneText.h"
#include "ScriptKeyword.h"

namespace Tesk
{

int ScriptRecord::FindHandler(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
        if (mHandlers[i].mName == name)
            return static_cast<int>(i);
    return -1;
}

int ScriptRecord::FindHandlerByKind(int kind, const std::string& target) const
{
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
        if (mHandlers[i].mKind == kind && (target.empty() || mHandlers[i].mTarget == target))
            return static_cast<int>(i);
    return -1;
}

int ScriptRecord::FindApplyHandler(const SceneObject* clicked) const
{
    // mObjectTarget starts out null, so while it stays null a null clicked also accepts the first
    // APPLY handler, whatever its target.
    bool any = clicked == mObjectTarget;
    for (std::size_t i = 0; i < mHandlers.size(); ++i)
        if (mHandlers[i].mKind == APPLY && (any || mHandlers[i].mTargetObject == clicked))
            return static_cast<int>(i);
    return -1;
}

int IndexOfRecord(const ScriptRecordList& records, const ScriptRecord* record)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

std::string MakeScriptCaption(const std::string& name)
{
    std::string caption = name;
    for (char& c : caption)
        c = c == '_' ? ' ' : SceneText::LowerAscii(c);
    if (!caption.empty())
        caption[0] = SceneText::UpperAscii(caption[0]);
    // Runs after the underscores have become blanks, so "KEY_" ends as "Key". A name of
    // underscores alone ends up empty, which is why the loop tests for that before back().
    while (!caption.empty() && caption.back() == ' ')
        caption.pop_back();
    return caption;
}

} // namespace Tesk
