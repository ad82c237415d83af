#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Tesk
{

// The set script flags in the order set, with an index so that a test does not scan them.
// Names compare exactly.
class ScriptFlags
{
public:
    bool IsSet(const std::string& name) const { return mCounts.find(name) != mCounts.end(); }
    // Appends the name, also when it is already set (loading keeps what was saved).
    void Add(const std::string& name);
    // Removes the first entry of that name; false when there is none.
    bool Remove(const std::string& name);
    void Clear();
    const std::vector<std::string>& Names() const { return mNames; }

private:
    std::vector<std::string> mNames;
    std::unordered_map<std::string, int> mCounts;
};

} // namespace Tesk
