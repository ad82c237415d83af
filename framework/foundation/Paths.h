#pragma once
// Paths, folders and files on the disk (never through the pak archive). Both '\' and '/' are
// accepted as separators everywhere.

#include <cstdint>
#include <string>

namespace Tesk
{

extern std::string gAppDataFolder;

inline bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string GetWorkingDirectory();
// Joins a relative path onto baseDir, resolving only the path's leading "." and ".." components.
std::string ResolvePath(const std::string& path, const std::string& baseDir);
std::string MakeAbsolutePath(const std::string& path);
std::string ExtractFileName(const std::string& path, bool noExtension);
std::string ExtractFileDir(const std::string& path, bool keepSlash);
std::string StripTrailingSlash(const std::string& path);
std::string AppendTrailingSlash(const std::string& path, bool backslash);
// Makes every folder along the path; failures (existing folders included) are ignored.
void MakeDirectories(const std::string& path);
// Deletes a folder and everything below it; a symbolic link is removed itself, never followed.
// False when anything could not be deleted (the rest is deleted all the same), and for any path
// naming the root folder.
bool RemoveDirectoryTree(const std::string& dir);
bool FileExists(const std::string& path);
// Seconds since 1970-01-01 UTC of the last write; 0 when nothing is found.
int64_t GetFileWriteTime(const std::string& path);
// Read and write for every user on the file or folder and everything below it (folders keep
// search for all); false when any change failed.
bool GrantEveryoneFullAccess(const std::string& path);
void SetAppDataFolder(const std::string& dir);
std::string GetAppDataFolder();

} // namespace Tesk
