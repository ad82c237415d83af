#include "PakFile.h"

#include "PlatformFiles.h"
#include "TextModeReads.h"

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
    int result = fclose(handle->mFile);
    delete handle;
    return result;
}

int PakFileSeek(PakFileHandle* handle, int offset, int origin)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Seek(handle, offset, origin);
    return fseek(handle->mFile, offset, origin);
}

int PakFileTell(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Tell(handle);
    return static_cast<int>(ftell(handle->mFile));
}

int PakFileRead(void* buffer, int elementSize, int count, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->Read(buffer, elementSize, count, handle);
    if (elementSize <= 0 || count <= 0)
        return 0;
    if (handle->mTextMode)
        return TextModeRead(buffer, elementSize, count, handle->mFile);
    return static_cast<int>(
        fread(buffer, static_cast<size_t>(elementSize), static_cast<size_t>(count), handle->mFile));
}

int PakFileGetChar(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->GetChar(handle);
    return handle->mTextMode ? TextModeGetChar(handle->mFile) : fgetc(handle->mFile);
}

int PakFileUngetChar(int ch, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->UngetChar(ch, handle);
    return ungetc(ch, handle->mFile);
}

int PakFileAtEnd(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = GetPakInterface())
        return pak->AtEnd(handle);
    return feof(handle->mFile);
}

} // namespace Tesk
