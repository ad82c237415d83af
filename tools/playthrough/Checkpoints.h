#pragma once
// Checkpoints of the demo's play-through: a named update count with the hash of the frame and of
// the game's state there, and their text file, one checkpoint a line:
//   NAME UPDATE FRAME-HASH STATE-HASH      (hashes as 16 hexadecimal digits)
// Lines starting with '#' are comments.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PlayThrough
{

struct Checkpoint
{
    std::string name;
    int update = 0;
    std::uint64_t frame = 0;
    std::uint64_t state = 0;

    bool operator==(const Checkpoint& other) const = default;
};

// FNV-1a, 64 bits, continued from `hash`.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull);
// Keys and values in key order, each ended by a zero byte.
std::uint64_t HashEntries(const std::map<std::string, std::string>& entries);

std::string FormatCheckpoints(const std::vector<Checkpoint>& checkpoints);
// False with the line's number in `error` for a line that is not a checkpoint; bounded by the text.
bool ParseCheckpoints(const std::string& text, std::vector<Checkpoint>& out, std::string& error);

bool WriteCheckpointFile(const std::string& path, const std::vector<Checkpoint>& checkpoints);
bool ReadCheckpointFile(const std::string& path, std::vector<Checkpoint>& out, std::string& error);

} // namespace PlayThrough
