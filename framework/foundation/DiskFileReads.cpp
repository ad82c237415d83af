/*
 * Routes each stream call on a disk file to one of two sources: the handle's read-ahead object
 * when it has one, otherwise its C stream. On the C stream, reads of blocks, characters and lines
 * go through the text-mode versions if the handle is in text mode, while seek, tell, unget and the
 * end test use the plain C calls.
 */
#include "DiskFileReads.h"

#include "PakInterface.h"
#include "TextModeReads.h"

namespace Tesk
{

int DiskFileSeek(PakFileHandle* handle, int offset, int origin)
{
    if (handle->mReadAhead)
        return handle->mReadAhead->Seek(offset, origin);
    return fseek(handle->mFile, offset, origin);
}

int DiskFileTell(PakFileHandle* handle)
{
    if (handle->mReadAhead)
        return static_cast<int>(handle->mReadAhead->Tell());
    return static_cast<int>(ftell(handle->mFile));
}

int DiskFileRead(void* buffer, int elementSize, int count, PakFileHandle* handle)
{
    // Checked before the casts below, where a negative size or count would become a huge size_t.
    if (elementSize <= 0 || count <= 0)
        return 0;
    if (handle->mReadAhead)
        return handle->mReadAhead->Read(buffer, elementSize, count);
    if (handle->mTextMode)
        return TextModeRead(buffer, elementSize, count, handle->mFile);
    return static_cast<int>(
        fread(buffer, static_cast<size_t>(elementSize), static_cast<size_t>(count), handle->mFile));
}

int DiskFileGetChar(PakFileHandle* handle)
{
    if (handle->mReadAhead)
        return handle->mReadAhead->GetChar();
    return handle->mTextMode ? TextModeGetChar(handle->mFile) : fgetc(handle->mFile);
}

int DiskFileUngetChar(int ch, PakFileHandle* handle)
{
    if (handle->mReadAhead)
        return handle->mReadAhead->UngetChar(ch);
    return ungetc(ch, handle->mFile);
}

char* DiskFileGetLine(char* buffer, int size, PakFileHandle* handle)
{
    if (handle->mReadAhead)
        return handle->mReadAhead->GetLine(buffer, size);
    return handle->mTextMode ? TextModeGetLine(buffer, size, handle->mFile)
                             : fgets(buffer, size, handle->mFile);
}

int DiskFileAtEnd(PakFileHandle* handle)
{
    if (handle->mReadAhead)
        return handle->mReadAhead->AtEnd() ? 1 : 0;
    // feof turns true only after a read has run into the end, not on merely reaching it.
    return feof(handle->mFile);
}

} // namespace Tesk
