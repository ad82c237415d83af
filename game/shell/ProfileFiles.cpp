/*
 * Finds a product's profile files, loads them and reports those it could not take, and keeps one
 * remembered profile name in the same folder. A scan first collects and sorts the file names, then
 * reads and parses each file into a ProfileInfo or records a fault for it. The remembered name is
 * stored as four length bytes and the text, so WriteLastProfile and ParseLastProfile must agree on
 * that layout. Nothing is cached between calls: each one goes back to the disk.
 */
#include "ProfileFiles.h"

#include "FolderSearch.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "ProfileStore.h"
#include "SceneText.h"

#include <algorithm>
#include <cstring>

namespace Tesk
{

namespace
{

// Checked on writing as well as on parsing, so a length that WriteLastProfile accepts is also one
// that ParseLastProfile takes.
constexpr std::size_t kMaxLastProfileName = 255;
// The name's length, the name and room for whatever else an older writer put after it.
constexpr std::size_t kMaxLastProfileFileBytes = 4096;

std::string MakerFolder()
{
    return Platform::GetUserDataFolder() + "/Quenrow";
}

} // namespace

int FindProfile(const std::vector<ProfileInfo>& profiles, const std::string& name)
{
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (SceneText::EqualsNoCase(profiles[i].mName, name))
            return static_cast<int>(i);
    return -1;
}

std::string GetProfileFolder(const std::string& productName)
{
    return MakerFolder() + "/" + productName;
}

void MakeProfileFolder(const std::string& productName)
{
    // Each level may exist already; a level that cannot be made shows in the write that follows.
    Platform::MakeFolder(Platform::GetUserDataFolder());
    Platform::MakeFolder(MakerFolder());
    Platform::MakeFolder(GetProfileFolder(productName));
}

int ScanProfileFolder(const std::string& folder, bool deleteCorrupted, std::vector<ProfileInfo>* profiles,
                      std::vector<ProfileFileFault>* faults)
{
    profiles->clear();
    if (faults != nullptr)
        faults->clear();
    // The names are gathered before any file is opened or deleted, so a delete cannot disturb the
    // search that is still stepping through the folder.
    std::vector<std::string> names;
    Platform::FolderSearch search;
    WIN32_FIND_DATAA entry;
    if (!search.First(folder + "/*.profile", &entry))
        return 0;
    do
    {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.emplace_back(entry.cFileName);
    } while (search.Next(&entry));
    // Gives the profiles an order that does not depend on the search. It compares text, not
    // numbers: "10.profile" comes before "2.profile".
    std::sort(names.begin(), names.end());

    int corrupted = 0;
    // Counts the fault even when the caller gave no list, so the returned number is the same
    // either way.
    auto fault = [&](const std::string& name, ProfileFileFault::Fate fate, const std::string& reason) {
        ++corrupted;
        if (faults != nullptr)
            faults->push_back(ProfileFileFault{name, fate, reason});
    };
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        std::string bytes;
        ProfileStore store;
        if (!Platform::ReadWholeFile(path, &bytes, ProfileStore::kMaxFileBytes))
        {
            // The size is asked for after the read has failed, just to choose the reason shown;
            // the file is kept in both cases.
            Platform::FileInfo info;
            const bool tooLarge =
                Platform::GetFileInfo(path, &info) && info.size > ProfileStore::kMaxFileBytes;
            fault(name, ProfileFileFault::Unread,
                  tooLarge ? "larger than " + std::to_string(ProfileStore::kMaxFileBytes >> 20) + " MB"
                           : "cannot be read");
            continue;
        }
        // The whole file was read, so a failed parse means damaged contents. Whichever fate
        // follows, the file counts once and adds no profile.
        if (!store.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        {
            if (!deleteCorrupted)
                fault(name, ProfileFileFault::Damaged, "");
            else if (Platform::DeleteFile(path))
                fault(name, ProfileFileFault::Removed, "");
            else
                fault(name, ProfileFileFault::NotRemoved, "cannot be deleted");
            continue;
        }
        ProfileInfo info;
        info.mPath = path;
        // The name comes from the store's contents, not from the file name, and is set here
        // because Load leaves mName and mPath alone.
        info.mName = store.GetString("PROFILE_NAME");
        info.Load(&store);
        profiles->push_back(info);
    }
    return corrupted;
}

std::string FindFreeProfilePath(const std::string& folder)
{
    for (int i = 0; i < 100; ++i)
    {
        // Takes the lowest gap: with 0 and 2 present the answer is "1.profile". Nothing is
        // created, so a second call before the file is written gives the same path.
        std::string path = folder + "/" + std::to_string(i) + ".profile";
        Platform::FileInfo info;
        if (!Platform::GetFileInfo(path, &info))
            return path;
    }
    return std::string();
}

bool ParseLastProfile(const std::uint8_t* data, std::size_t length, std::string* name)
{
    if (length < 4)
        return false;
    // Built byte by byte, lowest first, so the result does not depend on the machine's byte order:
    // 05 00 00 00 reads as 5.
    const std::uint32_t stored =
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    // The subtraction cannot wrap, as length is at least 4 here. Bytes beyond the stored length
    // are allowed and ignored.
    if (stored > kMaxLastProfileName || stored > length - 4)
        return false;
    // The name ends at its first zero byte, as the fixed buffer it was read into made it.
    const char* text = reinterpret_cast<const char*>(data + 4);
    // The search stays within the stored length: a length of 8 over "Ann", a zero and four more
    // bytes gives "Ann".
    const void* zero = std::memchr(text, 0, stored);
    *name = std::string(text, zero != nullptr ? static_cast<const char*>(zero) - text : stored);
    return true;
}

void ReadLastProfile(const std::string& productName, std::string* name)
{
    std::string bytes;
    if (Platform::ReadWholeFile(GetProfileFolder(productName) + "/LastProfile", &bytes,
                                kMaxLastProfileFileBytes))
        ParseLastProfile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
}

bool WriteLastProfile(const std::string& productName, const std::string& name)
{
    // Refused before the folders are made, so a name that is too long leaves the disk untouched.
    if (name.size() > kMaxLastProfileName)
        return false;
    MakeProfileFolder(productName);
    std::string bytes(4, '\0');
    // The lowest byte goes first, matching the parser: a name of 200 bytes starts with C8 00 00
    // 00.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((name.size() >> (8 * i)) & 0xFF);
    bytes += name;
    return Platform::WriteWholeFile(GetProfileFolder(productName) + "/LastProfile", bytes);
}

} // namespace Tesk
