#include "TextReadAhead.h"

#include "CrLfDrop.h"
#include "TextModeReads.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace Tesk
{

namespace
{

// Bytes kept free before the read area, for pushed-back bytes; also the alignment of the area,
// which the system's copy into it runs fastest at.
constexpr std::size_t kPushBack = 64;
// Large enough that one call to the system, which costs microseconds on a virtual machine, serves
// many reads of the callers; small enough to stay in the second-level cache beside their buffer
// (half of it), so that the bytes the system copied in are still there when they are turned over.
// Many processors have 512 KB a core, newer ones 1 MB or more.
std::size_t CapacityForCache()
{
    const long cache = sysconf(_SC_LEVEL2_CACHE_SIZE);
    if (cache <= 0)
        return 256 << 10;
    return std::clamp<std::size_t>(std::bit_floor(static_cast<std::size_t>(cache) / 2), 256 << 10, 512 << 10);
}

// Asked once, also where a stream is read before the statics of this file are set up.
std::size_t Capacity()
{
    static const std::size_t capacity = CapacityForCache();
    return capacity;
}

} // namespace

TextReadAhead::TextReadAhead(FILE* file)
    : mFile(file), mBytes(std::make_unique_for_overwrite<char[]>(2 * kPushBack + Capacity())),
      mStart(mBytes.get() + kPushBack - reinterpret_cast<std::uintptr_t>(mBytes.get()) % kPushBack),
      mNext(ReadArea()), mEnd(ReadArea())
{
    // Every read of the stream is a large one into the buffer here: a buffer of the stream's own
    // would only add a copy.
    setvbuf(file, nullptr, _IONBF, 0);
}

char* TextReadAhead::ReadArea() const
{
    return mStart + kPushBack;
}

bool TextReadAhead::Refill()
{
    mNext = mEnd = ReadArea();
    // The end stays seen until the stream is moved, as for the stream's own reads.
    if (feof(mFile) != 0)
        return false;
    mEnd += fread(ReadArea(), 1, Capacity(), mFile);
    return mNext != mEnd;
}

bool TextReadAhead::NextIsLf()
{
    // Finding the end here does not end the handle: a plain read would not have looked yet.
    return (mNext != mEnd || Refill()) && *mNext == '\n';
}

int TextReadAhead::GetCharAtCrOrRefill()
{
    if (mNext == mEnd && !Refill())
    {
        mEnded = ferror(mFile) == 0;
        return EOF;
    }
    const int ch = static_cast<unsigned char>(*mNext++);
    if (ch == '\r' && NextIsLf())
        return static_cast<unsigned char>(*mNext++);
    return ch;
}

int TextReadAhead::Read(void* buffer, int elementSize, int count)
{
    if (elementSize <= 0 || count <= 0)
        return 0;
    const std::size_t wanted = static_cast<std::size_t>(elementSize) * static_cast<std::size_t>(count);
    char* const start = static_cast<char*>(buffer);
    char* out = start;
    while (static_cast<std::size_t>(out - start) < wanted)
    {
        if (mNext == mEnd && !Refill())
        {
            mEnded = ferror(mFile) == 0;
            break;
        }
        // No more bytes are taken than there is room for, so the translation can never overrun.
        const std::size_t take = std::min(static_cast<std::size_t>(mEnd - mNext), wanted - (out - start));
        const char* in = mNext;
        mNext += take;
        out = DropCrOfCrLf(in, in + take, out);
        // The last byte taken is the last one written; a CR there pairs with what comes next.
        if (in[take - 1] == '\r' && NextIsLf())
            --out;
    }
    return static_cast<int>(static_cast<std::size_t>(out - start) / static_cast<std::size_t>(elementSize));
}

int TextReadAhead::UngetChar(int ch)
{
    if (ch == EOF)
        return EOF;
    if (mNext == mEnd)
        mNext = mEnd = ReadArea();
    if (mNext == mStart)
    {
        // Every place before the bytes is taken: they move up one if there is room after them.
        if (mEnd == ReadArea() + Capacity())
            return EOF;
        std::memmove(mNext + 1, mNext, static_cast<std::size_t>(mEnd - mNext));
        ++mNext;
        ++mEnd;
    }
    *--mNext = static_cast<char>(ch);
    mEnded = false;
    return static_cast<unsigned char>(ch);
}

char* TextReadAhead::GetLine(char* buffer, int size)
{
    return ReadTextLine(buffer, size, mFile, [this] { return GetChar(); });
}

int TextReadAhead::Seek(long offset, int origin)
{
    // The stream stands past the bytes still held here.
    const long held = static_cast<long>(mEnd - mNext);
    const int result = fseek(mFile, origin == SEEK_CUR ? offset - held : offset, origin);
    if (result == 0)
    {
        mNext = mEnd = ReadArea();
        mEnded = false;
    }
    return result;
}

long TextReadAhead::Tell() const
{
    const long position = ftell(mFile);
    if (position < 0)
        return position;
    // Bytes pushed back before the start have no position.
    return std::max(position - static_cast<long>(mEnd - mNext), -1L);
}

} // namespace Tesk
