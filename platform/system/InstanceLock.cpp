/*
 * Decides by a non-blocking flock which process is the first, and gives that one a listening
 * socket the others can connect to. Acquire comes first: it sets the socket path NotifyFirst needs
 * and, in the winner, the listener TakeNotify drains. The lock stays held until its descriptor is
 * closed, which the kernel also does after a crash, so a leftover lock file blocks nobody.
 */
#include "InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform
{

namespace
{

std::mutex gFolderLock;
std::string gFolderOverride;

// Names come from the program; anything but letters, digits, '-' and '_' becomes '_' so that a
// name can never leave the folder.
std::string SafeName(const std::string& name)
{
    std::string out;
    for (char c : name)
    {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        out.push_back(plain ? c : '_');
    }
    return out.empty() ? "_" : out;
}

// Makes the folder when missing and accepts it only as a real folder of ours that nobody else may
// enter.
bool UsableFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat does not follow links, so a symbolic link at this path is refused even when it leads
    // to a folder of ours. The mask 077 covers the group and other bits: 0700 passes, 0750 fails.
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // Equality is refused too, to leave room for the terminating zero: a 108-byte sun_path holds
    // at most 107 characters.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::string InstanceLock::Folder()
{
    std::lock_guard<std::mutex> lock(gFolderLock);
    if (!gFolderOverride.empty())
        return gFolderOverride;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/tesk";
    return "/tmp/tesk-" + std::to_string(getuid());
}

void InstanceLock::SetFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gFolderLock);
    gFolderOverride = folder;
}

InstanceLock::~InstanceLock()
{
    // The socket file goes while the lock is still held. Were the lock released first, a new copy
    // could bind its own socket just before this unlink removed it.
    if (mListenFd >= 0)
    {
        close(mListenFd);
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0)
        close(mLockFd);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name)
{
    if (mLockFd >= 0)
        return Result::First;
    std::string folder = Folder();
    if (!UsableFolder(folder))
        return Result::Failed;
    std::string base = folder + "/" + SafeName(name);
    mSocketPath = base + ".sock";

    int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return errno == EWOULDBLOCK ? Result::Other : Result::Failed;
    }
    mLockFd = fd;

    // The lock is what makes us first; a socket we cannot open only means no knock will reach us.
    sockaddr_un address;
    if (!FillAddress(mSocketPath, address))
        return Result::First;
    // A socket file left by a run that ended without its destructor would make bind fail. Holding
    // the lock, we know that no running first copy is using it.
    unlink(mSocketPath.c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return Result::First;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 8) != 0)
    {
        close(listener);
        return Result::First;
    }
    mListenFd = listener;
    return Result::First;
}

bool InstanceLock::NotifyFirst()
{
    sockaddr_un address;
    if (mSocketPath.empty() || !FillAddress(mSocketPath, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

bool InstanceLock::TakeNotify()
{
    if (mListenFd < 0)
        return false;
    bool knocked = false;
    // The listener is non-blocking, so accept4 fails once the queue is empty. Three waiting knocks
    // are all taken here and give a single true.
    for (;;)
    {
        int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // Whatever the other side sends is never read.
        close(fd);
        knocked = true;
    }
    return knocked;
}

unsigned RegisterMessageName(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, unsigned> numbers;
    std::lock_guard<std::mutex> guard(lock);
    auto it = numbers.find(name);
    if (it != numbers.end())
        return it->second;
    // Entries are never erased, so the map's size is the next unused offset: the first name gets
    // 0xC000, the second 0xC001.
    unsigned number = 0xC000u + static_cast<unsigned>(numbers.size());
    numbers[name] = number;
    return number;
}

} // namespace Platform
