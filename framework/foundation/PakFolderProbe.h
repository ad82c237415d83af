#pragma once
// Rules out paths that a read through PakFileOpen cannot open, from one look at their folder: a
// loader that guesses a score of names in one folder (extensions, masks) then opens only those that
// may be there, instead of searching the disk, letter case and all, for each guess.

#include <string>
#include <unordered_set>

namespace Tesk
{

class PakFolderProbe
{
public:
    // False only when no registered archive holds `path` and its folder on the disk has no entry of
    // its name in any letter case. The folder is read at the first question about it; a probe lives
    // for one load, so files that come and go later are seen by the next one.
    bool MayOpen(const std::string& path);

private:
    std::string mFolder;
    bool mListed = false;
    // The folder holds a name whose letter case this probe does not fold: any name may be it.
    bool mForeignName = false;
    std::unordered_set<std::string> mLowerNames;
};

} // namespace Tesk
