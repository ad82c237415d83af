#include "TextModeReads.h"

#include "CrLfDrop.h"

#include <cstring>

namespace Tesk
{

namespace
{

// The next byte, or EOF. Finding the end only by looking ahead must not mark the stream as ended
// before a plain read would.
int PeekByte(FILE* file)
{
    const bool endedBefore = feof(file) != 0;
    const int ch = fgetc(file);
    if (ch == EOF)
    {
        if (!endedBefore && ferror(file) == 0)
            clearerr(file);
        return EOF;
    }
    ungetc(ch, file);
    return ch;
}

} // namespace

bool IsTextMode(const char* mode)
{
    return mode != nullptr && std::strpbrk(mode, "bB") == nullptr;
}

int TextModeRead(void* buffer, int elementSize, int count, FILE* file)
{
    if (elementSize <= 0 || count <= 0)
        return 0;
    const size_t wanted = static_cast<size_t>(elementSize) * static_cast<size_t>(count);
    char* const start = static_cast<char*>(buffer);
    size_t filled = 0;
    while (filled < wanted)
    {
        const size_t got = fread(start + filled, 1, wanted - filled, file);
        if (got == 0)
            break;
        char* end = start + filled + got;
        // A CR that ends this chunk pairs with a LF at the start of the next read.
        if (end[-1] == '\r' && PeekByte(file) == '\n')
            --end;
        filled = static_cast<size_t>(DropCrOfCrLf(start + filled, end, start + filled) - start);
    }
    return static_cast<int>(filled / static_cast<size_t>(elementSize));
}

int TextModeGetChar(FILE* file)
{
    // A handle is used by one thread only, so the stream's buffer is read without its lock and
    // without a call per byte.
    const int ch = getc_unlocked(file);
    if (ch == '\r' && PeekByte(file) == '\n')
        return getc_unlocked(file);
    return ch;
}

char* TextModeGetLine(char* buffer, int size, FILE* file)
{
    return ReadTextLine(buffer, size, file, [file] { return TextModeGetChar(file); });
}

} // namespace Tesk
