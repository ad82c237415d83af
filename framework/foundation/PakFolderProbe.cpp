#include "PakFolderProbe.h"

#include "PakInterface.h"
#include "PlatformFiles.h"

namespace Tesk
{

namespace
{

// Letter case folded as the disk's name search folds it; false for a name that is not plain ASCII,
// whose folding this probe does not try to match.
bool LowerAscii(const std::string& name, std::string& lower)
{
    lower = name;
    for (char& c : lower)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
}

} // namespace

bool PakFolderProbe::MayOpen(const std::string& path)
{
    if (PakInterfaceBase* pak = GetPakInterface())
    {
        auto* known = dynamic_cast<PakInterface*>(pak);
        // Another interface may serve paths from anywhere: only opening tells.
        if (known == nullptr || known->FindEntry(path.c_str()) != nullptr)
            return true;
    }
    const std::size_t cut = path.find_last_of("\\/");
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name;
    if (!LowerAscii(path.substr(nameStart), name) || name.empty() || name == "." || name == "..")
        return true;
    const std::string folder = path.substr(0, nameStart);
    if (!mListed || folder != mFolder)
    {
        mFolder = folder;
        mListed = true;
        mForeignName = false;
        mLowerNames.clear();
        std::string lower;
        for (const std::string& entry : Platform::FolderEntryNames(folder))
        {
            if (LowerAscii(entry, lower))
                mLowerNames.insert(lower);
            else
                mForeignName = true;
        }
    }
    return mForeignName || mLowerNames.count(name) != 0;
}

} // namespace Tesk
