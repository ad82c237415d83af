#pragma once
// Where profiles live and how their files are found: the per-user data folder + "/Quenrow/" +
// the product name holds "%d.profile" files and "LastProfile" (u32 length, then the name).

#include "ProfileInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tesk
{

// The profile folder of a product, without a trailing '/'.
std::string GetProfileFolder(const std::string& productName);
// Makes the data folder, the maker's folder and the product's folder where missing.
void MakeProfileFolder(const std::string& productName);

// The first profile of that name (ASCII letter case aside), -1 when none.
int FindProfile(const std::vector<ProfileInfo>& profiles, const std::string& name);

// A "*.profile" file a scan could not take, and what became of it.
struct ProfileFileFault
{
    enum Fate
    {
        Removed,    // damaged, and deleted as asked
        NotRemoved, // damaged, and the delete failed (mReason says why)
        Damaged,    // damaged, and kept as no delete was asked
        Unread      // could not be read whole (mReason says why): it may be fine, and is kept
    };
    std::string mFileName;
    Fate mFate = Unread;
    std::string mReason;
};

// Rebuilds profiles from the folder's "*.profile" files in file-name order; returns how many did
// not load, each told in faults when given. Only a file read whole whose checksum failed is
// deleted, and only when asked: a file that cannot be read may be fine and is kept.
int ScanProfileFolder(const std::string& folder, bool deleteCorrupted, std::vector<ProfileInfo>* profiles,
                      std::vector<ProfileFileFault>* faults = nullptr);
// The first "%d.profile" (0 to 99) that no file takes; empty when all are taken.
std::string FindFreeProfilePath(const std::string& folder);

// The name a "LastProfile" file holds; false (name untouched) when it is cut short or claims more
// than 255 bytes.
bool ParseLastProfile(const std::uint8_t* data, std::size_t length, std::string* name);
// Leaves name unchanged when the file is missing or unusable.
void ReadLastProfile(const std::string& productName, std::string* name);
// Written through a temporary file and a rename, the folders made first; false when it fails.
bool WriteLastProfile(const std::string& productName, const std::string& name);

} // namespace Tesk
