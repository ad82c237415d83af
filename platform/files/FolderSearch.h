#pragma once
// Folder search in the manner of the Win32 file search (POSIX backend).
//
//   FolderSearch search;
//   WIN32_FIND_DATAA data;
//   if (search.First("images\\*.png", &data)) do { ... } while (search.Next(&data));
//
// The pattern is a folder path (mapped as PlatformFiles.h says) and a last component that may hold
// '*' and '?', matched without regard to case; "*.*" matches every name, as does "*". A pattern
// without wildcards finds that one file or folder. "." and ".." are reported for a folder search,
// as the Win32 search does. Each result fills dwFileAttributes (FILE_ATTRIBUTE_DIRECTORY,
// FILE_ATTRIBUTE_READONLY, else FILE_ATTRIBUTE_NORMAL), the three FILETIMEs, nFileSizeHigh/Low and
// cFileName (names longer than MAX_PATH - 1 are skipped); the other members are zeroed.
// Symbolic links are reported as what they point to; a dangling link as a plain file of size 0.

#include "WinTypes.h"

#include <memory>
#include <string>

namespace Platform
{

class FolderSearch
{
public:
    FolderSearch();
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Starts a search; false when nothing matches.
    bool First(const std::string& pattern, WIN32_FIND_DATAA* data);
    // The next match; false at the end.
    bool Next(WIN32_FIND_DATAA* data);
    void Close();

private:
    struct State;
    std::unique_ptr<State> mState;
};

// True when the file search syntax's wildcard `pattern` matches `name` (case ignored).
bool MatchWildcard(const char* pattern, const char* name);

} // namespace Platform
