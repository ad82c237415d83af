// Registers the input as a pak archive, then opens, reads, seeks and searches every stored file.

#include "PakInterface.h"

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

int ArchiveFd()
{
    static int fd = memfd_create("pak_archive", 0);
    return fd;
}

void Exercise(Tesk::PakInterface& pak, const std::string& name)
{
    Tesk::PakFileHandle* handle = pak.Open(name.c_str(), "rb");
    if (handle == nullptr)
        return;
    char buffer[512];
    while (pak.Read(buffer, 3, 100, handle) > 0)
    {
    }
    pak.Seek(handle, -7, SEEK_END);
    while (pak.GetChar(handle) != -1)
        pak.AtEnd(handle);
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
    return 0;
}
