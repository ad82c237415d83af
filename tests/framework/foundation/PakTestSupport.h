#pragma once

#include "PakFormat.h"
#include "TempDir.h"

#include <string>
#include <utility>
#include <vector>

namespace TeskTest
{

using StoredFiles = std::vector<std::pair<std::string, std::string>>;

// Writes each file under `dir`/src-`archive` and stores it with the archive writer; the full
// archive path.
std::string MakeArchive(const TempDir& dir, const std::string& archive, const StoredFiles& files,
                        FILETIME time = FileTimeFromUnix(1000000000));

// Unscrambled archive bytes built by hand, for damaged archives.
std::string RawArchive(const StoredFiles& files, bool endMarker = true, uint32_t magic = Tesk::PAK_MAGIC,
                       uint32_t version = Tesk::PAK_VERSION);
std::string Scramble(std::string bytes);

} // namespace TeskTest
