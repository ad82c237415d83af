#pragma once
// Reads of a disk stream opened in text mode: a CR directly followed by LF is read as the LF alone,
// as the original platform's text mode did; a lone CR is kept. Positions (seek, tell) stay those of
// the bytes on the disk.

#include <cstdio>

namespace Tesk
{

// True for a mode without 'b': the stream's reads are translated.
bool IsTextMode(const char* mode);

// fread, fgetc and fgets with CR LF read as LF.
int TextModeRead(void* buffer, int elementSize, int count, FILE* file);
int TextModeGetChar(FILE* file);
char* TextModeGetLine(char* buffer, int size, FILE* file);

} // namespace Tesk
