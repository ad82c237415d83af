#pragma once
// The stream calls of a handle on a disk file, each with CR LF read as LF in text mode.

#include <cstdio>

namespace Tesk
{

struct PakFileHandle;

int DiskFileSeek(PakFileHandle* handle, int offset, int origin);
int DiskFileTell(PakFileHandle* handle);
int DiskFileRead(void* buffer, int elementSize, int count, PakFileHandle* handle);
int DiskFileGetChar(PakFileHandle* handle);
int DiskFileUngetChar(int ch, PakFileHandle* handle);
char* DiskFileGetLine(char* buffer, int size, PakFileHandle* handle);
int DiskFileAtEnd(PakFileHandle* handle);

} // namespace Tesk
