#include "TextModeReads.h"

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

// Drops every CR that a LF follows within [begin, end); the new end.
char* DropCarriageReturns(char* begin, char* end)
{
    char* out = static_cast<char*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
    if (out == nullptr)
        return end;
    const char* in = out;
    while (in < end)
    {
        const char* cr =
            static_cast<const char*>(std::memchr(in + 1, '\r', static_cast<size_t>(end - in - 1)));
        const char* stop = cr != nullptr ? cr : end;
        // `in` is at a CR: it goes when a LF follows it.
        if (in + 1 < end && in[1] == '\n')
            ++in;
        const size_t length = static_cast<size_t>(stop - in);
        std::memmove(out, in, length);
        out += length;
        in = stop;
    }
    return out;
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
        // A CR that ends this chunk pairs with a LF at the start of the next one.
        const bool pairedAtEnd = end[-1] == '\r' && PeekByte(file) == '\n';
        if (pairedAtEnd)
        {
            fgetc(file);
            --end;
        }
        end = DropCarriageReturns(start + filled, end);
        if (pairedAtEnd)
            *end++ = '\n';
        filled = static_cast<size_t>(end - start);
    }
    return static_cast<int>(filled / static_cast<size_t>(elementSize));
}

int TextModeGetChar(FILE* file)
{
    const int ch = fgetc(file);
    if (ch == '\r' && PeekByte(file) == '\n')
        return fgetc(file);
    return ch;
}

char* TextModeGetLine(char* buffer, int size, FILE* file)
{
    // As fgets, character by character so that a NUL in the line does not hide a CR LF.
    if (size <= 0)
        return nullptr;
    int stored = 0;
    while (stored < size - 1)
    {
        const int ch = TextModeGetChar(file);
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
