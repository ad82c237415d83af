// A profile file of arbitrary bytes in a profile folder: the scan (which deletes it when damaged)
// and the record read from it. A file that loads must give a record that saves and reloads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Folders.h"
#include "FuzzWorkFolder.h"
#include "PlatformFiles.h"
#include "ProfileFiles.h"
#include "ProfileInfo.h"
#include "ProfileStore.h"

namespace
{

const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string made = FuzzWorkFolder() + "/profiles";
        if (!Platform::MakeFolder(made))
            std::abort();
        return made;
    }();
    return folder;
}

bool SameRecord(const Tesk::ProfileInfo& a, const Tesk::ProfileInfo& b)
{
    for (int i = 0; i < 6; ++i)
        if (a.mExtras[i] != b.mExtras[i] || a.mAchievements[i] != b.mAchievements[i])
            return false;
    return a.MO == b.MO && a.SGPage == b.SGPage && a.bDifficulty == b.bDifficulty &&
           a.bDifficultySelected == b.bDifficultySelected && a.fGlobalTime == b.fGlobalTime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/0.profile";
    if (!Platform::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    std::vector<Tesk::ProfileInfo> profiles;
    const int damaged = Tesk::ScanProfileFolder(Folder(), true, &profiles);
    if (damaged + static_cast<int>(profiles.size()) != 1)
        std::abort();
    Platform::DeleteFile(path);
    if (profiles.empty())
        return 0;

    Tesk::ProfileStore saved;
    profiles[0].Save(&saved);
    Tesk::ProfileInfo reloaded;
    reloaded.Load(&saved);
    Tesk::ProfileStore again;
    reloaded.Save(&again);
    if (again.GetEntries() != saved.GetEntries())
        std::abort();
    Tesk::ProfileInfo twice;
    twice.Load(&again);
    if (!SameRecord(twice, reloaded))
        std::abort();
    return 0;
}
