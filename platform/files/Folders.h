#pragma once
// Folders on the disk (POSIX backend). Paths as in PlatformFiles.h.
//
//   bool MakeFolder(path)             one folder; false when it fails or already exists
//   bool RemoveFolder(path)           one empty folder
//   bool RemoveTree(path)             a folder and everything below it; a symbolic link is removed
//                                     itself, never followed; goes on after a failure, false if any;
//                                     refuses any path naming the root folder
//   bool IsRootFolder(path)           the path names the root folder ("/", "//", "/.", "/tmp/..")
//   bool OpenTreeToEveryone(path)     read and write for all on a file or a folder and everything
//                                     below it (search kept on folders), links left alone; false
//                                     if any change failed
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
bool IsRootFolder(const std::string& path);
bool OpenTreeToEveryone(const std::string& path);
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);
std::string GetUserDataFolder();

} // namespace Platform
