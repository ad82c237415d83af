/*
 * Creates, removes, opens up and locates folders through POSIX calls. The public functions that
 * take a path pass it through MapPath first, then make one system call or start a recursive walk.
 * The two walks share ListFolder and address each entry relative to its parent's open descriptor,
 * so they hold one descriptor per level of depth.
 */
#include "Folders.h"

#include "PlatformFiles.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform
{

namespace
{

// Opens the folder `name` inside `parentFd` without following a link and lists its entries; null
// when it cannot be opened. Closing the result closes its descriptor too.
DIR* ListFolder(int parentFd, const char* name, std::vector<std::string>* children)
{
    // If the folder is swapped for a link after the caller's fstatat, O_NOFOLLOW makes this open
    // fail instead of leading the walk elsewhere.
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
    {
        close(fd);
        return nullptr;
    }
    // All names are gathered before the caller acts, so removals cannot disturb the listing.
    while (dirent* entry = readdir(dir))
    {
        std::string child = entry->d_name;
        if (child != "." && child != "..")
            children->push_back(child);
    }
    return dir;
}

// Removes `name` inside the folder `parentFd`; a symbolic link is unlinked, never followed.
bool RemoveTreeAt(int parentFd, const char* name)
{
    struct stat st;
    if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(parentFd, name, 0) == 0;

    std::vector<std::string> children;
    DIR* dir = ListFolder(parentFd, name, &children);
    if (dir == nullptr)
        return false;
    const int fd = dirfd(dir);
    bool ok = true;
    // The recursive call stands before `&& ok`, so a failure in one child does not skip the rest.
    for (const std::string& child : children)
        ok = RemoveTreeAt(fd, child.c_str()) && ok;
    closedir(dir);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// Read and write for everyone on a file, and search too on a folder, before its children are read;
// a symbolic link is left alone.
bool OpenToEveryoneAt(int parentFd, const char* name)
{
    struct stat st;
    if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return true;
    // Bits are only added: a file of 0640 becomes 0666, a folder of 0750 becomes 0777. The 07777
    // mask below drops the file type bits.
    const mode_t wanted = st.st_mode | (S_ISDIR(st.st_mode) ? 0777 : 0666);
    bool ok = fchmodat(parentFd, name, wanted & 07777, 0) == 0;
    if (!S_ISDIR(st.st_mode))
        return ok;
    std::vector<std::string> children;
    DIR* dir = ListFolder(parentFd, name, &children);
    if (dir == nullptr)
        return false;
    const int fd = dirfd(dir);
    for (const std::string& child : children)
        ok = OpenToEveryoneAt(fd, child.c_str()) && ok;
    closedir(dir);
    return ok;
}

} // namespace

bool IsRootFolder(const std::string& path)
{
    struct stat root;
    struct stat st;
    // Device and inode together identify the folder, however its path is spelled.
    return lstat("/", &root) == 0 && lstat(MapPath(path).c_str(), &st) == 0 && st.st_dev == root.st_dev &&
           st.st_ino == root.st_ino;
}

bool OpenTreeToEveryone(const std::string& path)
{
    std::string mapped = MapPath(path);
    // With a trailing '/', the lookup would follow a link to its folder; stripped, "link/" names
    // the link itself. A lone "/" is kept.
    while (mapped.size() > 1 && mapped.back() == '/')
        mapped.pop_back();
    return !mapped.empty() && OpenToEveryoneAt(AT_FDCWD, mapped.c_str());
}

bool MakeFolder(const std::string& path)
{
    // The process's umask still takes bits away from 0777.
    return mkdir(MapPath(path).c_str(), 0777) == 0;
}

bool RemoveFolder(const std::string& path)
{
    return rmdir(MapPath(path).c_str()) == 0;
}

bool RemoveTree(const std::string& path)
{
    std::string mapped = MapPath(path);
    while (mapped.size() > 1 && mapped.back() == '/')
        mapped.pop_back();
    if (mapped.empty() || IsRootFolder(mapped))
        return false;
    return RemoveTreeAt(AT_FDCWD, mapped.c_str());
}

std::string GetCurrentFolder()
{
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        // Only a too small buffer is retried, doubling from 4096; the last try is at 32 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 24))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool SetCurrentFolder(const std::string& path)
{
    return chdir(MapPath(path).c_str()) == 0;
}

std::string GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored and the home folder used instead.
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr && home[0] != 0 ? home : "";
    if (base.empty())
    {
        if (passwd* entry = getpwuid(getuid()))
            base = entry->pw_dir;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/.local/share";
}

} // namespace Platform
