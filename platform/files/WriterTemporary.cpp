#include "WriterTemporary.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{

namespace
{

constexpr char kPrefix[] = ".tesk-tmp-";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
// What mkostemp puts in place of "XXXXXX".
constexpr size_t kUniqueLength = 6;

bool IsWriterTemporaryName(const char* name)
{
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    const char* unique = name + kPrefixLength;
    size_t length = 0;
    for (; unique[length] != '\0'; ++length)
        if (length == kUniqueLength || !std::isalnum(static_cast<unsigned char>(unique[length])))
            return false;
    return length == kUniqueLength;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int Lock(int fd, int operation)
{
    int result = 0;
    while ((result = flock(fd, operation)) != 0 && errno == EINTR)
    {
    }
    return result;
}

} // namespace

int CreateWriterTemporary(const std::string& folder, std::string& path)
{
    RemoveStaleWriterTemporaries(folder);
    // A cleaner may take a new temporary for a left-over in the moment before its writer locks it:
    // the writer then finds its name gone and makes another.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        path = folder + kPrefix + std::string(kUniqueLength, 'X');
        const int fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Where the file system has no locks, no cleaner can take the file either.
        if (Lock(fd, LOCK_EX) != 0)
            return fd;
        struct stat mine;
        struct stat named;
        if (fstat(fd, &mine) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(mine, named))
            return fd;
        close(fd);
    }
    path.clear();
    errno = EEXIST;
    return -1;
}

void RemoveStaleWriterTemporaries(const std::string& folder)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (IsWriterTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names)
    {
        const std::string path = folder + name;
        struct stat named;
        // Nothing but a regular file is even opened.
        if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held;
        // Removed while locked here, and only when the name still names the file locked.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && Lock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            unlink(path.c_str());
        close(fd);
    }
}

} // namespace Platform
