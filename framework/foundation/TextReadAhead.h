#pragma once
// The reads of a read-only text-mode disk stream through a buffer of the handle's own: the stream
// itself is unbuffered and filled in large reads, and CR LF is turned into LF on the way out of the
// buffer in one pass. Positions, the end and pushed-back bytes are kept as the stream would keep
// them; the stream's error flag stays the stream's.

#include <cstdio>
#include <memory>

namespace Tesk
{

class TextReadAhead
{
public:
    // Makes file unbuffered: it must not have been read yet.
    explicit TextReadAhead(FILE* file);

    // fread, fgetc, ungetc, fgets, fseek, ftell and feof with CR LF read as LF.
    int Read(void* buffer, int elementSize, int count);
    int GetChar()
    {
        if (mNext != mEnd && *mNext != '\r')
            return static_cast<unsigned char>(*mNext++);
        return GetCharAtCrOrRefill();
    }
    int UngetChar(int ch);
    char* GetLine(char* buffer, int size);
    int Seek(long offset, int origin);
    long Tell() const;
    bool AtEnd() const { return mEnded; }

private:
    int GetCharAtCrOrRefill();
    // Refills the empty buffer; false, and the buffer still empty, at the end or on an error.
    bool Refill();
    // Whether the byte after a CR that ended the buffer is LF, without taking it.
    bool NextIsLf();
    char* ReadArea() const;

    FILE* mFile;
    std::unique_ptr<char[]> mBytes;
    // Where the place for pushed-back bytes starts in mBytes.
    char* mStart;
    // The bytes read from the stream and not yet taken.
    char* mNext;
    char* mEnd;
    bool mEnded = false;
};

} // namespace Tesk
