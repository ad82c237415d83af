/*
 * Turns checkpoint lists and game state into comparable text and numbers. The two hash functions
 * feed one running 64-bit value, so the result depends on the order of the bytes. Formatting and
 * parsing are inverses for names without white space that do not start with '#', and the two file
 * functions wrap them around whole-file reading and writing.
 */
#include "Checkpoints.h"

#include "PlatformFiles.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace PlayThrough
{

namespace
{

// Far above the checkpoints of the longest recording.
constexpr std::uint64_t kMaxCheckpointFileBytes = 64u << 20;

} // namespace

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t HashEntries(const std::map<std::string, std::string>& entries)
{
    std::uint64_t hash = HashBytes(nullptr, 0);
    for (const auto& [key, value] : entries)
    {
        // The extra byte is the string's terminating zero. Without it the pairs "ab","c" and
        // "a","bc" would feed the same bytes and hash alike.
        hash = HashBytes(key.c_str(), key.size() + 1, hash);
        hash = HashBytes(value.c_str(), value.size() + 1, hash);
    }
    return hash;
}

std::string FormatCheckpoints(const std::vector<Checkpoint>& checkpoints)
{
    std::string text = "# name update frame-hash state-hash\n";
    char line[64];
    for (const Checkpoint& checkpoint : checkpoints)
    {
        // The name is appended separately, so its length never matters to this buffer. The rest
        // takes at most 47 characters: an 11-character int, two 16-digit hashes, three spaces and
        // the line end.
        std::snprintf(line, sizeof(line), " %d %016" PRIx64 " %016" PRIx64 "\n", checkpoint.update,
                      checkpoint.frame, checkpoint.state);
        text += checkpoint.name + line;
    }
    return text;
}

bool ParseCheckpoints(const std::string& text, std::vector<Checkpoint>& out, std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Checkpoint checkpoint;
        std::string frame;
        std::string state;
        std::string extra;
        // The read of a fifth field has to fail, so trailing words reject the line. Digits must be
        // lower case, as the formatter writes them; a line of blanks alone is rejected too.
        if (!(fields >> checkpoint.name >> checkpoint.update >> frame >> state) || (fields >> extra) ||
            frame.size() != 16 || state.size() != 16 ||
            frame.find_first_not_of("0123456789abcdef") != std::string::npos ||
            state.find_first_not_of("0123456789abcdef") != std::string::npos)
        {
            error = "line " + std::to_string(number) + " is not a checkpoint";
            return false;
        }
        // Exactly 16 checked hexadecimal digits fit in 64 bits, so neither conversion can throw.
        checkpoint.frame = std::stoull(frame, nullptr, 16);
        checkpoint.state = std::stoull(state, nullptr, 16);
        out.push_back(checkpoint);
    }
    return true;
}

bool WriteCheckpointFile(const std::string& path, const std::vector<Checkpoint>& checkpoints)
{
    const std::string text = FormatCheckpoints(checkpoints);
    Platform::SafeFileWriter writer;
    return writer.Open(path) && writer.Write(text.data(), text.size()) && writer.Commit();
}

bool ReadCheckpointFile(const std::string& path, std::vector<Checkpoint>& out, std::string& error)
{
    std::string text;
    if (!Platform::ReadWholeFile(path, &text, kMaxCheckpointFileBytes))
    {
        error = "cannot read " + path;
        return false;
    }
    return ParseCheckpoints(text, out, error);
}

} // namespace PlayThrough
