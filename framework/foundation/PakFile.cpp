/*
 * Sends each file call to the published pak interface if there is one, and otherwise to the plain
 * disk functions. The interface is looked up anew on every call and not remembered in the handle.
 * A handle opened on the disk before an interface was published is therefore passed to that
 * interface later; PakInterface copes with it because such a handle has no archive entry.
 */
#include "PakFile.h"

#include "DiskFileReads.h"
#include "PlatformFiles.h"

namespace Tesk
{

PakFileHandle* PakFileOpen(const char* path, const char* mode)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Open(path, mode);
    if (path == nullptr || mode == nullptr)
        return nullptr;
    FILE* file = Platform::OpenFile(path, mode);
    if (file == nullptr)
        return nullptr;
    return NewDiskFileHandle(file, mode);
}

int PakFileClose(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Close(handle);
    // Without an interface the handle must come from PakFileOpen and not be null, since it is read
    // here; the stream is closed before the handle that holds it is freed.
    int result = fclose(handle->mFile);
    delete handle;
    return result;
}

int PakFileSeek(PakFileHandle* handle, int offset, int origin)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Seek(handle, offset, origin);
    return DiskFileSeek(handle, offset, origin);
}

int PakFileTell(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Tell(handle);
    return DiskFileTell(handle);
}

int PakFileRead(void* buffer, int elementSize, int count, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Read(buffer, elementSize, count, handle);
    return DiskFileRead(buffer, elementSize, count, handle);
}

int PakFileGetChar(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->GetChar(handle);
    return DiskFileGetChar(handle);
}

int PakFileUngetChar(int ch, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->UngetChar(ch, handle);
    return DiskFileUngetChar(ch, handle);
}

int PakFileAtEnd(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->AtEnd(handle);
    return DiskFileAtEnd(handle);
}

} // namespace Tesk
