#include "PlatformFiles.h"
#include "LargePages.h"
#include "WriterTemporary.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` named `name` without regard to case; empty when there is none.
std::string FindNameNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string found;
    while (dirent* entry = readdir(dir))
    {
        if (strcasecmp(entry->d_name, name.c_str()) == 0)
        {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

void FillInfo(const struct stat& st, FileInfo* info)
{
    info->size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    info->lastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    info->lastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    // Linux file systems do not all keep a birth time; the last write stands in for it.
    info->creationTime = info->lastWriteTime;
    info->isDirectory = S_ISDIR(st.st_mode);
    info->isReadOnly = (st.st_mode & S_IWUSR) == 0;
}

// A regular file opened for reading, never waiting on a pipe or device; -1 for anything else.
int OpenRegularFile(const std::string& mapped, struct stat* st)
{
    int fd = open(mapped.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
    {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Symbolic links followed to the name they end at, which need not exist yet; a loop of links
// gives up where it stands after as many steps as the system allows.
std::string FinalTarget(std::string path)
{
    for (int step = 0; step < 40; ++step)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
            break;
        link.resize(static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return path;
}

} // namespace

std::string MapPath(const std::string& path)
{
    std::string slashed = path;
    for (char& c : slashed)
    {
        if (c == '\\')
            c = '/';
    }
    if (slashed.empty() || Exists(slashed))
        return slashed;

    std::string out;
    size_t start = 0;
    if (slashed[0] == '/')
    {
        out = "/";
        start = 1;
    }
    while (start < slashed.size())
    {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos)
            end = slashed.size();
        std::string component = slashed.substr(start, end - start);
        bool special = component.empty() || component == "." || component == "..";
        if (!special && !Exists(out + component))
        {
            std::string match = FindNameNoCase(out, component);
            if (match.empty())
                return out + slashed.substr(start);
            component = match;
        }
        out += component;
        if (end < slashed.size())
            out += '/';
        start = end + 1;
    }
    return out;
}

FILE* OpenFile(const std::string& path, const char* mode)
{
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr)
        return fopen(MapPath(path).c_str(), mode);
    struct stat st;
    const int fd = OpenRegularFile(MapPath(path), &st);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, mode);
    if (file == nullptr)
        close(fd);
    return file;
}

std::vector<std::string> FolderEntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string mapped = MapPath(folder);
    DIR* dir = opendir(mapped.empty() ? "." : mapped.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

bool GetFileInfo(const std::string& path, FileInfo* info)
{
    return GetFileInfoUnmapped(MapPath(path), info);
}

bool GetFileInfoUnmapped(const std::string& mapped, FileInfo* info)
{
    struct stat st;
    if (stat(mapped.c_str(), &st) != 0)
        return false;
    FillInfo(st, info);
    struct stat linkStat;
    info->isSymbolicLink = lstat(mapped.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes)
{
    bytes->clear();
    struct stat st;
    const int fd = OpenRegularFile(MapPath(path), &st);
    if (fd < 0)
        return false;
    bool ok = static_cast<uint64_t>(st.st_size) <= maxBytes;
    char chunk[65536];
    while (ok)
    {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        // A file still growing while it is read is held to the same bound.
        ok = bytes->size() + static_cast<uint64_t>(got) <= maxBytes;
        if (ok)
            bytes->append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    if (!ok)
        bytes->clear();
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* failure)
{
    SafeFileWriter writer;
    if (writer.Open(path) && writer.Write(bytes) && writer.Commit())
        return true;
    if (failure != nullptr)
        *failure = writer.FailureReason();
    return false;
}

bool DeleteFile(const std::string& path)
{
    return unlink(MapPath(path).c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return rename(MapPath(from).c_str(), MapPath(to).c_str()) == 0;
}

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

bool SafeFileWriter::Open(const std::string& path)
{
    return OpenUnmapped(MapPath(path));
}

bool SafeFileWriter::Fail()
{
    if (!mFailed)
        mFailure = std::strerror(errno);
    mFailed = true;
    return false;
}

bool SafeFileWriter::OpenUnmapped(const std::string& path)
{
    // Past a file-size limit the system would end the process and leave the temporary file
    // behind; with the signal ignored the write fails and is reported like a full disk.
    static const bool sizeLimitFails = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    static_cast<void>(sizeLimitFails);
    Discard();
    mFailed = false;
    mFailure.clear();
    mTarget = FinalTarget(path);
    struct stat st;
    if (lstat(mTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    {
        errno = EINVAL;
        mFailure = "not a regular file";
        mFailed = true;
        return false;
    }
    // A short name beside the target, so that a target name of the longest length still works.
    const size_t slash = mTarget.rfind('/');
    int fd = CreateWriterTemporary(slash == std::string::npos ? std::string() : mTarget.substr(0, slash + 1),
                                   mTempPath);
    if (fd < 0)
    {
        mTempPath.clear();
        return Fail();
    }
    fchmod(fd, stat(mTarget.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    mFile = fdopen(fd, "wb");
    if (mFile == nullptr)
    {
        Fail();
        close(fd);
        unlink(mTempPath.c_str());
        mTempPath.clear();
        return false;
    }
    mPublished = false;
    return true;
}

bool SafeFileWriter::Write(const void* data, size_t length)
{
    if (mFile == nullptr || mFailed)
        return false;
    if (length > 0 && fwrite(data, 1, length, mFile) != length)
        return Fail();
    return true;
}

bool SafeFileWriter::Publish()
{
    if (mFile == nullptr || mFailed || fflush(mFile) != 0)
        return Fail();
    if (!mPublished)
    {
        if (rename(mTempPath.c_str(), mTarget.c_str()) != 0)
            return Fail();
        mPublished = true;
    }
    return true;
}

bool SafeFileWriter::Commit()
{
    if (mFile == nullptr)
        return false;
    bool ok = !mFailed && fflush(mFile) == 0 && ferror(mFile) == 0 && fsync(fileno(mFile)) == 0;
    if (!ok)
        Fail();
    // The temporary stays open, and so locked, until it has its final name: another writer in the
    // folder would take an unlocked one for a left-over and remove it.
    if (!mPublished)
    {
        if (ok && rename(mTempPath.c_str(), mTarget.c_str()) != 0)
            ok = Fail();
        if (!ok)
            unlink(mTempPath.c_str());
    }
    if (fclose(mFile) != 0 && ok)
        ok = Fail();
    mFile = nullptr;
    mTempPath.clear();
    mPublished = false;
    return ok;
}

void SafeFileWriter::Discard()
{
    if (mFile == nullptr)
        return;
    if (!mPublished)
        unlink(mTempPath.c_str());
    fclose(mFile);
    mFile = nullptr;
    mTempPath.clear();
    mPublished = false;
}

MappedFile::~MappedFile()
{
    Close();
}

namespace
{

FileIdentity IdentityOf(const struct stat& st)
{
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

bool GetFileIdentity(const std::string& path, FileIdentity* identity)
{
    struct stat st;
    if (stat(MapPath(path).c_str(), &st) != 0)
        return false;
    *identity = IdentityOf(st);
    return true;
}

bool MappedFile::Open(const std::string& path)
{
    Close();
    struct stat st;
    int fd = OpenRegularFile(MapPath(path), &st);
    if (fd < 0)
        return false;
    if (st.st_size <= 0)
    {
        close(fd);
        return false;
    }
    // The bytes are copied into anonymous pages rather than mapped from the file: a file cut or
    // rewritten in place while it is in use would otherwise kill the process with SIGBUS.
    const size_t size = static_cast<size_t>(st.st_size);
    void* view = AllocateZeroedPages(size);
    if (view == nullptr)
    {
        close(fd);
        return false;
    }
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got =
            pread(fd, static_cast<uint8_t*>(view) + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    if (done != size || mprotect(view, size, PROT_READ) != 0)
    {
        FreeZeroedPages(view, size);
        return false;
    }
    mData = static_cast<const uint8_t*>(view);
    mSize = static_cast<uint64_t>(size);
    mLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    mIdentity = IdentityOf(st);
    return true;
}

void MappedFile::Close()
{
    if (mData != nullptr)
        FreeZeroedPages(const_cast<uint8_t*>(mData), static_cast<size_t>(mSize));
    mData = nullptr;
    mSize = 0;
}

} // namespace Platform
