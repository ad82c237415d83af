#pragma once
// Files on the disk (POSIX backend).
//
// Paths: every function here takes paths as the system writes them: '\' or '/' between components,
// any letter case. MapPath turns '\' into '/' and, when a name is not found exactly, picks the
// entry of the same name without regard to case, component by component.
//
//   std::string MapPath(path)                  the disk path to use for `path`
//   FILE* OpenFile(path, mode)                 fopen through MapPath (standard modes)
//   FolderEntryNames(folder)                   the names a folder holds, found through MapPath
//   bool GetFileInfo(path, FileInfo*)          size, times as FILETIME, directory flag
//   bool GetFileInfoUnmapped(path, FileInfo*)  the same for a path used as it stands
//   FILE* OpenFile(path, "r...")               only a regular file is opened for reading
//   bool ReadWholeFile(path, std::string*, max) all bytes of a regular file of at most max bytes
//   bool WriteWholeFile(path, bytes)           SafeFileWriter in one call
//   bool DeleteFile(path), bool RenameFile(from, to)
//   class SafeFileWriter                       temp file in the same folder, every write checked,
//                                              renamed into place by Commit()
//   class MappedFile                           whole-file read-only mapping

#include "WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform
{

std::string MapPath(const std::string& path);

FILE* OpenFile(const std::string& path, const char* mode);

// Every entry of the folder but "." and "..", in the order the system lists them; none when the
// folder cannot be read. An empty folder path is the working folder.
std::vector<std::string> FolderEntryNames(const std::string& folder);

struct FileInfo
{
    uint64_t size = 0;
    FILETIME creationTime{};
    FILETIME lastAccessTime{};
    FILETIME lastWriteTime{};
    bool isDirectory = false;
    bool isSymbolicLink = false;
    bool isReadOnly = false;
};

// Follows a final symbolic link (as opening the file would); false when nothing is there.
bool GetFileInfo(const std::string& path, FileInfo* info);
bool GetFileInfoUnmapped(const std::string& path, FileInfo* info);

// False for anything but a regular file (a pipe or device is never waited on) and for a file
// longer than maxBytes.
bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes);
// failure, when given, gets the reason of a failed write.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* failure = nullptr);

bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

// Writes a file safely: bytes go to a new temporary file in the target's folder; Commit() flushes,
// syncs, closes and renames it over the target. A symbolic link is followed to its final target,
// which is written (the link stays); a target that exists and is no regular file is refused. Any failed write
// makes Commit() fail and the target stays as it was; a writer destroyed without a successful Commit()
// removes its temporary file, and one left by a process that ended while writing is removed by the
// next writer in that folder (WriterTemporary.h).
class SafeFileWriter
{
public:
    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool Open(const std::string& path);
    // The same with the path used as it stands: no separator mapping, no search for the letter case.
    bool OpenUnmapped(const std::string& path);
    bool Write(const void* data, size_t length);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Makes the data reach the file and renames it into place; the writer stays open for further
    // writes (a running log), which then go straight to the target file.
    bool Publish();
    bool Commit();
    void Discard();
    bool IsOpen() const { return mFile != nullptr; }
    // The open file, for writers that put their bytes into a stream themselves; a failed write
    // there fails Commit().
    FILE* Stream() const { return mFile; }
    bool Failed() const { return mFailed; }
    // Why the first failure happened, as the system words it; empty while nothing failed.
    const std::string& FailureReason() const { return mFailure; }

private:
    // Marks the writer failed, keeping the first reason; false.
    bool Fail();

    FILE* mFile = nullptr;
    std::string mTarget;
    std::string mFailure;
    std::string mTempPath;
    bool mFailed = false;
    bool mPublished = false;
};

// A whole file held read-only in memory; the bytes stay valid and unchanged until Close or
// destruction, even when the file is later removed, cut or rewritten.
// What tells one file from another while it is unchanged: its device and node, size and last write.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t node = 0;
    uint64_t size = 0;
    int64_t writeNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// False when nothing is there (a final symbolic link followed).
bool GetFileIdentity(const std::string& path, FileIdentity* identity);

class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False for a missing, unreadable or empty file, or a folder.
    bool Open(const std::string& path);
    void Close();
    const uint8_t* Data() const { return mData; }
    uint64_t Size() const { return mSize; }
    const FILETIME& LastWriteTime() const { return mLastWriteTime; }
    // The file the bytes were read from, as it was then.
    const FileIdentity& Identity() const { return mIdentity; }

private:
    const uint8_t* mData = nullptr;
    uint64_t mSize = 0;
    FILETIME mLastWriteTime{};
    FileIdentity mIdentity;
};

} // namespace Platform
