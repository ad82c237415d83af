#pragma once
// The per-user value store in place of the system registry: values under a key path (parts
// separated by '\'), kept in one text file of "key path\value name=value" lines, rewritten whole
// through a temporary file on every change. Programs sharing the file take turns at changes through
// a lock on "<file>.lock" beside it, so none loses another's values. Key paths and value names compare
// without letter case. A file the reader refuses (over 4 MB, not a regular file, unreadable) holds no values
// for it and is never rewritten; no change writes a file the reader would refuse.
//
//   RegistryGetValue(key, name, &value)   false when the value is not stored
//   RegistrySetValue(key, name, value)    false when the file is refused or cannot be written
//   RegistryDeleteValue(key, name)        false when the value was not there or the write failed
//   RegistryFilePath()                    <per-user data folder>/Quenrow/registry.txt unless set
//   SetRegistryFilePath(path)             another file (tests); empty goes back to the default

#include <string>

namespace Platform
{

bool RegistryGetValue(const std::string& keyPath, const std::string& name, std::string* value);
bool RegistrySetValue(const std::string& keyPath, const std::string& name, const std::string& value);
bool RegistryDeleteValue(const std::string& keyPath, const std::string& name);
std::string RegistryFilePath();
void SetRegistryFilePath(const std::string& path);

} // namespace Platform
