/*
 * Keeps a list of names in the order set and a count per name in step: a name is in the map
 * exactly as long as the list holds it at least once.
 */
#include "ScriptFlags.h"

#include <algorithm>

namespace Tesk
{

void ScriptFlags::Add(const std::string& name)
{
    mNames.push_back(name);
    ++mCounts[name];
}

bool ScriptFlags::Remove(const std::string& name)
{
    auto count = mCounts.find(name);
    if (count == mCounts.end())
        return false;
    // A counted name is in the list, so the find cannot come back with end(), which erase would
    // not accept.
    mNames.erase(std::find(mNames.begin(), mNames.end(), name));
    // IsSet tests for presence, not for the number, so an entry that reaches zero has to go.
    if (--count->second == 0)
        mCounts.erase(count);
    return true;
}

void ScriptFlags::Clear()
{
    mNames.clear();
    mCounts.clear();
}

} // namespace Tesk
