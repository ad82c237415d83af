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

// fgets over the characters nextChar gives (EOF at the end), file holding the error flag. Character
// by character, so that a NUL in the line does not hide a CR LF.
template <class NextChar> char* ReadTextLine(char* buffer, int size, FILE* file, NextChar nextChar)
{
    if (size <= 0)
        return nullptr;
    int stored = 0;
    while (stored < size - 1)
    {
        const int ch = nextChar();
        if (ch == EOF)
        {
            if (stored == 0 || ferror(file) != 0)
                return nullptr;
            break;
        }
        buffer[stored++] = static_cast<char>(ch);
        if (ch == '\n')
            break;
    }
    buffer[stored] = 0;
    return buffer;
}

} // namespace Tesk
