#pragma once
// Pak-aware file functions: the stream functions of the standard library, served from a registered
// pak archive when it holds the path (read modes "r", "rb", "rt") and from the disk otherwise.
// Origins of PakFileSeek are those of fseek (0 start, 1 current, 2 end); PakFileGetChar gives 0 to
// 255 or -1 at the end. Handles come from PakFileOpen and are freed by PakFileClose.

#include "PakInterface.h"

namespace Tesk
{

PakFileHandle* PakFileOpen(const char* path, const char* mode);
int PakFileClose(PakFileHandle* handle);
int PakFileSeek(PakFileHandle* handle, int offset, int origin);
int PakFileTell(PakFileHandle* handle);
int PakFileRead(void* buffer, int elementSize, int count, PakFileHandle* handle);
int PakFileGetChar(PakFileHandle* handle);
int PakFileUngetChar(int ch, PakFileHandle* handle);
int PakFileAtEnd(PakFileHandle* handle);

} // namespace Tesk
