/*
 * Serves file reads and name searches from archives held in mapped memory, falling back to the
 * disk. AddArchive fills one sorted table keyed by upper-case names, where a later archive
 * replaces entries of the same name. Open normalizes the path and looks it up there; the handle it
 * returns either points to a table entry or holds a disk stream, and the other calls choose their
 * way by whether mEntry is null. Archive bytes stay scrambled in the mapping and are decoded as
 * they are read. Searches go through the matching table entries first and then through the folder
 * on the disk.
 */
#include "PakInterface.h"

#include "DiskFileReads.h"
#include "FolderSearch.h"
#include "Folders.h"
#include "PakFormat.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "TextModeReads.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tesk
{

namespace
{

// The publication record: one process-wide pointer in place of a named shared mapping.
std::atomic<PakInterfaceBase*> gPublishedInterface{nullptr};

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Accepts r, rb and rt in either letter case. Update modes such as r+ fail, so Open sends them to
// the disk.
bool IsReadMode(const char* mode)
{
    if (mode == nullptr)
        return false;
    char lower[3] = {};
    size_t length = std::strlen(mode);
    if (length == 0 || length > 2)
        return false;
    for (size_t i = 0; i < length; ++i)
        lower[i] = static_cast<char>(mode[i] >= 'A' && mode[i] <= 'Z' ? mode[i] - 'A' + 'a' : mode[i]);
    return std::strcmp(lower, "r") == 0 || std::strcmp(lower, "rb") == 0 || std::strcmp(lower, "rt") == 0;
}

// Length of the working folder's prefix (with its separator) at the start of an absolute path, or 0.
size_t WorkingFolderPrefix(const char* path)
{
    // A drive path must match the working folder character for character apart from letter case,
    // while for a path starting with '/' both separators count as equal. With the folder /game,
    // the path /Game/data/a.txt gives 6, which leaves data/a.txt.
    bool drivePath = path[0] != 0 && path[1] == ':';
    if (!drivePath && path[0] != '/')
        return 0;
    std::string folder = Platform::GetCurrentFolder();
    if (folder.empty())
        return 0;
    folder += drivePath ? '\\' : '/';
    for (size_t i = 0; i < folder.size(); ++i)
    {
        char a = path[i];
        char b = folder[i];
        // The path ended inside the prefix, as /game does when the prefix is /game/, so it names
        // nothing below the folder.
        if (a == 0)
            return 0;
        bool same =
            UpperAscii(a) == UpperAscii(b) || (!drivePath && IsPathSeparator(a) && IsPathSeparator(b));
        if (!same)
            return 0;
    }
    return folder.size();
}

} // namespace

PakArchive::PakArchive() = default;
PakArchive::~PakArchive() = default;
PakFindHandle::PakFindHandle() = default;
PakFindHandle::~PakFindHandle() = default;

PakFileHandle* PakInterfaceBase::OpenStub(const char*, const char*)
{
    return nullptr;
}

char* PakInterfaceBase::GetLineStub(char* buffer, int, PakFileHandle*)
{
    return buffer;
}

PakInterfaceBase* GetPakInterface()
{
    // The acquire load pairs with the exchange in the constructor: a thread that sees the pointer
    // also sees what was written before it was published.
    return gPublishedInterface.load(std::memory_order_acquire);
}

PakFileHandle* NewDiskFileHandle(FILE* file, const char* mode)
{
    // A null mEntry marks the handle as a disk file for all later calls. The read-ahead is added
    // only for text files opened purely for reading.
    auto* handle = new PakFileHandle{nullptr, 0, file, IsTextMode(mode), nullptr};
    if (handle->mTextMode && IsReadMode(mode))
        handle->mReadAhead = std::make_unique<TextReadAhead>(file);
    return handle;
}

// Gives the form the table keys have: relative to the working folder, upper case, single
// backslashes. For example data//img/../a.txt becomes DATA\A.TXT. A null path gives an empty
// string.
std::string NormalizePakPath(const char* path)
{
    std::string out;
    if (path == nullptr)
        return out;
    path += WorkingFolderPrefix(path);
    out.reserve(std::strlen(path));
    bool afterSeparator = false;
    for (const char* p = path; *p != 0; ++p)
    {
        if (IsPathSeparator(*p))
        {
            if (!afterSeparator)
                out += '\\';
            afterSeparator = true;
        }
        else if (*p == '.' && afterSeparator && p[1] == '.')
        {
            if (!out.empty())
            {
                out.pop_back();
                size_t previous = out.find_last_of('\\');
                out.resize(previous == std::string::npos ? 0 : previous + 1);
            }
            // Skips the second dot. afterSeparator stays true, so the separator that follows is
            // swallowed and not added a second time.
            ++p;
        }
        else
        {
            out += UpperAscii(*p);
            afterSeparator = false;
        }
    }
    return out;
}

PakInterface::PakInterface()
{
    PakInterfaceBase* expected = nullptr;
    // Only the first interface is published; a later one finds the pointer set and leaves it.
    gPublishedInterface.compare_exchange_strong(expected, this);
}

PakInterface::~PakInterface() = default;

bool PakInterface::AddArchive(const std::string& path, std::string* refusal)
{
    // The same unchanged file added last once more would register the same entries again: the
    // game adds its archive from the folder current at start and again from its own folder, which
    // are most often one folder, and the archive is read whole each time.
    Platform::FileIdentity identity;
    // Only the archive added last is compared. After A and then B, adding A again has to run in
    // full, so that its entries win back the names B replaced.
    if (!mArchives.empty() && Platform::GetFileIdentity(path, &identity) &&
        mArchives.back().mView->Identity() == identity)
        return true;
    auto view = std::make_unique<Platform::MappedFile>();
    if (!view->Open(path))
    {
        // refusal is filled only for a path that exists, so a caller can tell a missing archive
        // from one that was turned down.
        Platform::FileInfo info;
        if (refusal != nullptr && Platform::GetFileInfo(path, &info))
            *refusal = !info.isDirectory && info.size == 0 ? "the file is empty" : "the file cannot be read";
        return false;
    }
    std::vector<PakDirectoryRecord> records;
    std::string error;
    // The directory is checked in full before mArchives or mEntries change, so a refused archive
    // leaves the table as it was.
    if (!ReadPakDirectory(view->Data(), view->Size(), &records, &error))
    {
        if (refusal != nullptr)
            *refusal = error;
        return false;
    }

    // Table entries keep the address of this element, so mArchives has to leave its elements in
    // place as it grows. The mapping is held here too, because reads go straight to its memory.
    PakArchive& archive = mArchives.emplace_back();
    archive.mData = view->Data();
    archive.mView = std::move(view);
    for (PakDirectoryRecord& record : records)
    {
        // Only letter case is changed here, so a stored name must already use single backslashes
        // and no dot-dot parts for FindEntry to reach it. An existing entry is overwritten in
        // place, and handles already open on it then read the new data.
        std::string key = record.mName;
        std::transform(key.begin(), key.end(), key.begin(), UpperAscii);
        PakEntry& entry = mEntries[key];
        entry.mArchive = &archive;
        entry.mName = std::move(record.mName);
        entry.mFileTime = record.mFileTime;
        entry.mStart = static_cast<int>(record.mStart);
        entry.mSize = static_cast<int>(record.mSize);
    }
    return true;
}

PakFileHandle* PakInterface::Open(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    if (IsReadMode(mode))
    {
        // An archive entry wins over a disk file of the same name. The handle is not in text mode
        // even for rt: Read gives the bytes as stored, while GetChar and GetLine leave out
        // carriage returns.
        if (PakEntry* entry = FindEntry(path))
            return new PakFileHandle{entry, 0, nullptr, false, nullptr};
    }
    FILE* file = Platform::OpenFile(path, mode);
    if (file == nullptr)
        return nullptr;
    return NewDiskFileHandle(file, mode);
}

PakEntry* PakInterface::FindEntry(const char* path)
{
    auto found = mEntries.find(NormalizePakPath(path));
    return found != mEntries.end() ? &found->second : nullptr;
}

int PakInterface::Close(PakFileHandle* handle)
{
    // Closing a null handle does nothing. The result is 0 whatever fclose reports.
    if (handle == nullptr)
        return 0;
    if (handle->mEntry == nullptr && handle->mFile != nullptr)
        fclose(handle->mFile);
    delete handle;
    return 0;
}

int PakInterface::Seek(PakFileHandle* handle, int offset, int origin)
{
    if (handle->mEntry == nullptr)
        return DiskFileSeek(handle, offset, origin);
    // Worked out in 64 bits so that the sum cannot overflow, then held between 0 and the entry's
    // size. In an entry of 100 bytes, 10 past the end gives 100, and 5 back from position 3 gives
    // 0. An unknown origin leaves the position unchanged.
    int64_t position = handle->mPos;
    if (origin == SEEK_SET)
        position = offset;
    else if (origin == SEEK_CUR)
        position += offset;
    else if (origin == SEEK_END)
        position = static_cast<int64_t>(handle->mEntry->mSize) + offset;
    handle->mPos = static_cast<int>(std::clamp<int64_t>(position, 0, handle->mEntry->mSize));
    return 0;
}

int PakInterface::Tell(PakFileHandle* handle)
{
    if (handle->mEntry == nullptr)
        return DiskFileTell(handle);
    return handle->mPos;
}

int PakInterface::Read(void* buffer, int elementSize, int count, PakFileHandle* handle)
{
    if (elementSize <= 0 || count <= 0)
        return 0;
    if (handle->mEntry == nullptr)
        return DiskFileRead(buffer, elementSize, count, handle);
    const PakEntry& entry = *handle->mEntry;
    // The entry may have been replaced by a shorter one since the handle last moved.
    int64_t length = std::min<int64_t>(static_cast<int64_t>(elementSize) * count, entry.mSize - handle->mPos);
    if (length <= 0)
        return 0;
    UnscrambleBytes(buffer, entry.mArchive->mData + entry.mStart + handle->mPos, static_cast<size_t>(length));
    handle->mPos += static_cast<int>(length);
    // Counts whole elements only, although the bytes of a partial last one are copied and passed
    // over too. With 10 bytes left, a request for 3 elements of 4 bytes copies 10 and returns 2.
    return static_cast<int>(length / elementSize);
}

int PakInterface::GetChar(PakFileHandle* handle)
{
    if (handle->mEntry == nullptr)
        return DiskFileGetChar(handle);
    const PakEntry& entry = *handle->mEntry;
    const uint8_t* data = entry.mArchive->mData + entry.mStart;
    while (handle->mPos < entry.mSize)
    {
        int ch = data[handle->mPos++] ^ PAK_ARCHIVE_KEY;
        // Every carriage return is dropped, not just one before a line feed.
        if (ch != '\r')
            return ch;
    }
    return -1;
}

int PakInterface::UngetChar(int ch, PakFileHandle* handle)
{
    if (handle->mEntry == nullptr)
        return DiskFileUngetChar(ch, handle);
    // Only the position moves back and ch is not stored, so the next read gives the archive's own
    // byte again.
    if (handle->mPos > 0)
        --handle->mPos;
    return ch;
}

char* PakInterface::GetLine(char* buffer, int size, PakFileHandle* handle)
{
    if (handle->mEntry == nullptr)
        return DiskFileGetLine(buffer, size, handle);
    // There is no room for a character besides the terminator, so nothing is read and the position
    // stays.
    if (size <= 1)
    {
        if (size == 1)
            buffer[0] = 0;
        return buffer;
    }
    const PakEntry& entry = *handle->mEntry;
    const uint8_t* data = entry.mArchive->mData + entry.mStart;
    int stored = 0;
    bool ended = false;
    // One place is kept for the terminator. A line "ab" ending in CR LF comes back as "ab" and a
    // line feed when the buffer is large enough; with size 3 it gives "ab", and the next call
    // gives the line feed alone.
    while (stored < size - 1)
    {
        if (handle->mPos >= entry.mSize)
        {
            ended = true;
            break;
        }
        char ch = static_cast<char>(data[handle->mPos++] ^ PAK_ARCHIVE_KEY);
        if (ch == '\r')
            continue;
        buffer[stored++] = ch;
        if (ch == '\n')
            break;
    }
    // Null means that the end came before any character was stored; a last line without a line
    // feed is still returned.
    if (ended && stored == 0)
        return nullptr;
    buffer[stored] = 0;
    return buffer;
}

int PakInterface::AtEnd(PakFileHandle* handle)
{
    if (handle->mEntry == nullptr)
        return DiskFileAtEnd(handle);
    // Becomes true as soon as the last byte is taken, without a failed read first.
    return handle->mPos >= handle->mEntry->mSize ? 1 : 0;
}

bool PakInterface::MatchNextEntry(PakFindHandle* search, WIN32_FIND_DATAA* data)
{
    size_t star = search->mPattern.find('*');
    if (star == std::string::npos)
        return false;
    std::string prefix = search->mPattern.substr(0, star);
    std::string rest = search->mPattern.substr(star + 1);
    bool anyEnding = rest.empty() || rest == ".*";

    // The search resumes after the name it gave last and keeps no iterator, so the table may gain
    // entries between two calls.
    auto it =
        search->mLastName.empty() ? mEntries.lower_bound(prefix) : mEntries.upper_bound(search->mLastName);
    for (; it != mEntries.end(); ++it)
    {
        const std::string& key = it->first;
        // Keys holding the prefix form one run of the sorted table, starting at lower_bound(prefix).
        if (key.compare(0, prefix.size(), prefix) != 0)
            break;
        bool endMatches = anyEnding || (key.size() >= rest.size() &&
                                        key.compare(key.size() - rest.size(), rest.size(), rest) == 0);
        if (!endMatches)
            continue;
        const PakEntry& entry = it->second;
        data->dwFileAttributes = 0;
        data->nFileSizeLow = static_cast<DWORD>(entry.mSize);
        data->ftCreationTime = entry.mFileTime;
        data->ftLastAccessTime = entry.mFileTime;
        data->ftLastWriteTime = entry.mFileTime;
        size_t slash = entry.mName.find_last_of('\\');
        std::string name = slash == std::string::npos ? entry.mName : entry.mName.substr(slash + 1);
        // A longer name is cut to fit cFileName with its terminator.
        size_t length = std::min(name.size(), sizeof(data->cFileName) - 1);
        std::memcpy(data->cFileName, name.data(), length);
        data->cFileName[length] = 0;
        // The full key is stored, not the shortened name given to the caller, since the next call
        // looks it up in the table.
        search->mLastName = key;
        return true;
    }
    return false;
}

PakFindHandle* PakInterface::FindFirst(const char* pattern, WIN32_FIND_DATAA* data)
{
    auto search = std::make_unique<PakFindHandle>();
    search->mPattern = NormalizePakPath(pattern);
    if (MatchNextEntry(search.get(), data))
        return search.release();
    search->mFindHandle = std::make_unique<Platform::FolderSearch>();
    // If the disk has no match either, the search object is freed on return and the caller gets
    // INVALID_HANDLE_VALUE, which FindNext and FindClose accept.
    if (!search->mFindHandle->First(search->mPattern, data))
        return static_cast<PakFindHandle*>(INVALID_HANDLE_VALUE);
    return search.release();
}

BOOL PakInterface::FindNext(PakFindHandle* search, WIN32_FIND_DATAA* data)
{
    if (search == nullptr || search == INVALID_HANDLE_VALUE)
        return FALSE;
    // Once mFindHandle is set, the archive entries are used up and the search goes on from the
    // disk alone.
    if (search->mFindHandle)
        return search->mFindHandle->Next(data) ? TRUE : FALSE;
    if (MatchNextEntry(search, data))
        return TRUE;
    // The table has no further match, so the disk search starts here and its first result
    // continues the same listing.
    search->mFindHandle = std::make_unique<Platform::FolderSearch>();
    return search->mFindHandle->First(search->mPattern, data) ? TRUE : FALSE;
}

BOOL PakInterface::FindClose(PakFindHandle* search)
{
    // Deleting the search also ends the disk search it owns.
    if (search != nullptr && search != INVALID_HANDLE_VALUE)
        delete search;
    return TRUE;
}

} // namespace Tesk
