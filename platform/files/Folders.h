#pragma once
// Folders on the disk (POSIX backend). Paths as in PlatformFiles.h.
//
//   bool MakeFolder(path)             one folder; false when it fails or already exists
//   bool RemoveFolder(path)           one empty folder
//   bool RemoveTree(path)             a folder and everything below it; a symbolic link is removed
//                                     itself, never followed; goes on after a failure, false if any
//   std::string GetCurrentFolder()    the working folder, any length, no trailing '/'
//   bool SetCurrentFolder(path)
//   std::string GetUserDataFolder()   $XDG_DATA_HOME, or ~/.local/share ($HOME, else the
//                                     password entry); no trailing '/'

#include <string>

namespace Platform
{

bool MakeFolder(const std::string& path);
bool RemoveFolder(const std::string& path);
bool RemoveTree(const std::string& path);
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);
std::string GetUserDataFolder();

} // namespace Platform
