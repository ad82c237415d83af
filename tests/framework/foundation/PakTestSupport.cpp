/*
 * Builds archives for the tests in two ways. MakeArchive goes through the real writer and yields a
 * file on disk, while RawArchive lays out the bytes by hand, so tests can store names or cut
 * lengths as they like. Raw bytes must pass through Scramble before they are written as an archive
 * file.
 */
#include "PakTestSupport.h"

namespace TeskTest
{

namespace
{

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void PutUInt32(std::string* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

std::string MakeArchive(const TempDir& dir, const std::string& archive, const StoredFiles& files,
                        FILETIME time)
{
    std::vector<Tesk::PakSourceFile> sources;
    int index = 0;
    for (const auto& [name, bytes] : files)
    {
        // Sources are numbered on disk, so stored names that repeat or hold backslashes cannot
        // clash there.
        std::string disk = dir.Write("src-" + archive + "/" + std::to_string(index++), bytes);
        sources.push_back({name, disk, time});
    }
    std::string path = dir.File(archive);
    std::string error;
    if (!Tesk::WritePakArchive(path, sources, &error))
        return std::string();
    return path;
}

std::string RawArchive(const StoredFiles& files, bool endMarker, uint32_t magic, uint32_t version)
{
    std::string bytes;
    PutUInt32(&bytes, magic);
    PutUInt32(&bytes, version);
    for (const auto& [name, content] : files)
    {
        bytes.push_back(0);
        // The length has one byte, so a name can have at most 255 characters.
        bytes.push_back(static_cast<char>(name.size()));
        bytes += name;
        PutUInt32(&bytes, static_cast<uint32_t>(content.size()));
        PutUInt32(&bytes, 0);
        PutUInt32(&bytes, 0);
    }
    if (endMarker)
        bytes.push_back(static_cast<char>(0x80));
    for (const auto& file : files)
        bytes += file.second;
    return bytes;
}

std::string Scramble(std::string bytes)
{
    // Unscrambling serves as scrambling too, since applying it twice gives the first bytes back.
    Tesk::UnscrambleBytes(bytes.data(), bytes.data(), bytes.size());
    return bytes;
}

} // namespace TeskTest
