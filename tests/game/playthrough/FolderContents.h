#pragma once
// What a folder holds, to compare it whole before and after a run that should leave it alone.

#include "TempDir.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace PlayThroughFolders
{

// Every entry under a folder by its path there: a regular file with its bytes, a folder with none.
using FolderContents = std::map<std::string, std::optional<std::string>>;

inline FolderContents ReadFolder(const std::string& folder)
{
    FolderContents contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        std::optional<std::string>& bytes =
            contents[std::filesystem::relative(entry.path(), folder).string()];
        if (entry.is_regular_file())
            bytes = TeskTest::ReadFileBytes(entry.path().string());
    }
    return contents;
}

// The entries' names with their sizes, as a failure shows them.
inline std::string Listing(const FolderContents& contents)
{
    std::string listing;
    for (const auto& [name, bytes] : contents)
        listing += name + (bytes ? " (" + std::to_string(bytes->size()) + " bytes)" : " (folder)") + "; ";
    return listing;
}

} // namespace PlayThroughFolders
