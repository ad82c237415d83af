#pragma once
// The pak archive interface: registered archives are mapped whole; stored files are served from
// them, every other path from the disk, through the same handle type.

#include "TextReadAhead.h"
#include "WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Platform
{
class MappedFile;
class FolderSearch;
} // namespace Platform

namespace Tesk
{

struct PakArchive
{
    PakArchive();
    ~PakArchive();
    std::unique_ptr<Platform::MappedFile> mView;
    const uint8_t* mData = nullptr;
};

struct PakEntry
{
    PakArchive* mArchive = nullptr;
    std::string mName;
    FILETIME mFileTime{};
    int mStart = 0;
    int mSize = 0;
};

struct PakFileHandle
{
    PakEntry* mEntry = nullptr;
    int mPos = 0;
    FILE* mFile = nullptr;
    // A disk stream opened without 'b': its reads turn CR LF into LF.
    bool mTextMode = false;
    // Set for a read-only text-mode stream, which is read through it alone.
    std::unique_ptr<TextReadAhead> mReadAhead;
};

// The handle of a disk stream opened with mode.
PakFileHandle* NewDiskFileHandle(FILE* file, const char* mode);

struct PakFindHandle
{
    PakFindHandle();
    ~PakFindHandle();
    // Null while archive entries are being returned; the disk search once it has begun.
    std::unique_ptr<Platform::FolderSearch> mFindHandle;
    std::string mLastName;
    std::string mPattern;
};

class PakInterfaceBase
{
public:
    virtual PakFileHandle* OpenStub(const char* path, const char* mode);
    virtual PakFileHandle* Open(const char* path, const char* mode) = 0;
    virtual int Close(PakFileHandle* handle) = 0;
    virtual int Seek(PakFileHandle* handle, int offset, int origin) = 0;
    virtual int Tell(PakFileHandle* handle) = 0;
    virtual int Read(void* buffer, int elementSize, int count, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int ch, PakFileHandle* handle) = 0;
    virtual char* GetLineStub(char* buffer, int size, PakFileHandle* handle);
    virtual char* GetLine(char* buffer, int size, PakFileHandle* handle) = 0;
    virtual int AtEnd(PakFileHandle* handle) = 0;
    // INVALID_HANDLE_VALUE (as a PakFindHandle*) when nothing matches.
    virtual PakFindHandle* FindFirst(const char* pattern, WIN32_FIND_DATAA* data) = 0;
    virtual BOOL FindNext(PakFindHandle* search, WIN32_FIND_DATAA* data) = 0;
    virtual BOOL FindClose(PakFindHandle* search) = 0;

protected:
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase
{
public:
    // Publishes itself as the process's interface when none is published yet.
    PakInterface();
    ~PakInterface();

    PakFileHandle* Open(const char* path, const char* mode) override;
    int Close(PakFileHandle* handle) override;
    int Seek(PakFileHandle* handle, int offset, int origin) override;
    int Tell(PakFileHandle* handle) override;
    int Read(void* buffer, int elementSize, int count, PakFileHandle* handle) override;
    int GetChar(PakFileHandle* handle) override;
    int UngetChar(int ch, PakFileHandle* handle) override;
    char* GetLine(char* buffer, int size, PakFileHandle* handle) override;
    int AtEnd(PakFileHandle* handle) override;
    PakFindHandle* FindFirst(const char* pattern, WIN32_FIND_DATAA* data) override;
    BOOL FindNext(PakFindHandle* search, WIN32_FIND_DATAA* data) override;
    BOOL FindClose(PakFindHandle* search) override;

    // Maps and registers an archive; false (and nothing registered) for a file that cannot be
    // mapped or is not a sound archive, with the reason in *refusal when the file is there (left
    // empty when there is none). Must not run while another thread uses the interface.
    bool AddArchive(const std::string& path, std::string* refusal = nullptr);

    // The archive entry a read of `path` is served from; null when the disk serves it.
    PakEntry* FindEntry(const char* path);

    std::list<PakArchive> mArchives;
    std::map<std::string, PakEntry> mEntries;

private:
    bool MatchNextEntry(PakFindHandle* search, WIN32_FIND_DATAA* data);
};

// The process's published interface, or null.
PakInterfaceBase* GetPakInterface();

// The key form of a path: separators as one '\', leading "..\" steps resolved, letters upper case,
// the working folder's prefix of an absolute path dropped.
std::string NormalizePakPath(const char* path);

// The process's interface, made before main runs; never deleted.
extern PakInterface* gPakInterface;

} // namespace Tesk
