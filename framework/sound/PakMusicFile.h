#pragma once
// A song's file read through the pak-aware file functions, so that a stream reads it from the pak
// archive or the disk as it plays.

#include "MusicFile.h"

#include <memory>
#include <string>

namespace Tesk
{

// Null when the file cannot be opened.
std::unique_ptr<Platform::MusicFile> OpenPakMusicFile(const std::string& path);

} // namespace Tesk
