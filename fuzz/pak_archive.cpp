// Registers the input as a pak archive, then opens, reads, seeks and searches every stored file.

#include "PakFormat.h"
#include "PakInterface.h"

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

int ArchiveFd()
{
    // Created once and reused by every input, so each user truncates it before writing.
    static int fd = memfd_create("pak_archive", 0);
    return fd;
}

int ReplacementFd()
{
    static int fd = memfd_create("pak_replacement", 0);
    return fd;
}

void PutByte(std::string* out, int value)
{
    // XOR with the same key undoes itself, so a reader applying the key gets the plain value back.
    out->push_back(static_cast<char>(value ^ Tesk::PAK_ARCHIVE_KEY));
}

void PutUInt32(std::string* out, uint32_t value)
{
    // Low byte first: 0x01020304 goes out as 04 03 02 01, each byte then XORed.
    for (int i = 0; i < 4; ++i)
        PutByte(out, static_cast<int>((value >> (8 * i)) & 0xFF));
}

// A second archive holding every name of the first with one byte each, registered over it while
// handles into the first stand at their ends: they must read nothing past the new ends.
void ReplaceWithShorterEntries(Tesk::PakInterface& pak)
{
    std::vector<Tesk::PakFileHandle*> handles;
    std::string archive;
    PutUInt32(&archive, Tesk::PAK_MAGIC);
    PutUInt32(&archive, Tesk::PAK_VERSION);
    for (const auto& [key, entry] : pak.mEntries)
    {
        // Bounds the handles held open at once, and with them the size of the second archive.
        if (handles.size() == 16)
            break;
        // A stored name need not be a path that finds itself again.
        Tesk::PakFileHandle* handle = pak.Open(key.c_str(), "rb");
        if (handle == nullptr)
            continue;
        // Leaves the position at the old length, which is past the new end for an entry longer
        // than one byte.
        pak.Seek(handle, 0, SEEK_END);
        handles.push_back(handle);
        // A zero byte opens each directory entry, where PAK_END_OF_DIRECTORY would close the list;
        // the name follows its one-byte length.
        PutByte(&archive, 0);
        PutByte(&archive, static_cast<int>(entry.mName.size()));
        for (char c : entry.mName)
            PutByte(&archive, static_cast<unsigned char>(c));
        // The entry's size, matching the single 'r' written for it after the directory.
        PutUInt32(&archive, 1);
        PutUInt32(&archive, 0);
        PutUInt32(&archive, 0);
    }
    PutByte(&archive, Tesk::PAK_END_OF_DIRECTORY);
    for (std::size_t i = 0; i < handles.size(); ++i)
        PutByte(&archive, 'r');
    int fd = ReplacementFd();
    // Truncating first removes the tail of a longer earlier archive. If any step fails nothing is
    // registered, but the handles are still read and closed below.
    if (fd >= 0 && ftruncate(fd, 0) == 0 &&
        pwrite(fd, archive.data(), archive.size(), 0) == static_cast<ssize_t>(archive.size()))
        pak.AddArchive("/proc/self/fd/" + std::to_string(fd));
    char buffer[64];
    for (Tesk::PakFileHandle* handle : handles)
    {
        pak.Read(buffer, 1, sizeof(buffer), handle);
        pak.GetChar(handle);
        pak.GetLine(buffer, sizeof(buffer), handle);
        pak.AtEnd(handle);
        pak.Close(handle);
    }
}

void Exercise(Tesk::PakInterface& pak, const std::string& name)
{
    Tesk::PakFileHandle* handle = pak.Open(name.c_str(), "rb");
    if (handle == nullptr)
        return;
    char buffer[512];
    // Asks for 300 bytes at a time, which fit the buffer; a file whose length is no multiple of 3
    // ends in a partial item.
    while (pak.Read(buffer, 3, 100, handle) > 0)
    {
    }
    // For a file shorter than 7 bytes this asks for a position before its start.
    pak.Seek(handle, -7, SEEK_END);
    while (pak.GetChar(handle) != -1)
        pak.AtEnd(handle);
    // Pushes a character back after the reads have hit the end, then rewinds so that the line loop
    // starts from the first byte.
    pak.UngetChar('x', handle);
    pak.Seek(handle, 0, SEEK_SET);
    while (pak.GetLine(buffer, 17, handle) != nullptr)
    {
    }
    pak.Seek(handle, 1 << 30, SEEK_CUR);
    pak.Tell(handle);
    pak.Close(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = ArchiveFd();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    Tesk::PakInterface pak;
    if (!pak.AddArchive("/proc/self/fd/" + std::to_string(fd)))
        return 0;
    // Looks each file up by its map key and by its stored name, as the two may differ.
    for (const auto& [key, entry] : pak.mEntries)
    {
        Exercise(pak, key);
        Exercise(pak, entry.mName);
    }
    WIN32_FIND_DATAA found;
    Tesk::PakFindHandle* search = pak.FindFirst("*.*", &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        for (int i = 0; i < 64 && pak.FindNext(search, &found); ++i)
        {
        }
        pak.FindClose(search);
    }
    // Comes last because it registers new entries under the same names, and the loop above must
    // see the input's own.
    ReplaceWithShorterEntries(pak);
    return 0;
}
