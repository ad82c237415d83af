#include "Registry.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "Folders.h"
#include "PlatformFiles.h"

namespace Platform
{

namespace
{

// Far above the few settings a game keeps; a longer file is not read, and no write makes one.
constexpr uint64_t kMaxRegistryFileBytes = 4u << 20;

std::mutex gRegistryLock;
std::string gRegistryPath;

struct Caseless
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            int ca = std::tolower(static_cast<unsigned char>(a[i]));
            int cb = std::tolower(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

using Values = std::map<std::string, std::string, Caseless>;

// '%', '=', and control bytes are written as %XX so that every entry stays on one line.
std::string Escape(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        if (c == '%' || c == '=' || c < 0x20 || c == 0x7F)
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0)
        {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        }
        else
            out.push_back(text[i]);
    }
    return out;
}

std::string FullName(const std::string& keyPath, const std::string& name)
{
    return keyPath + "\\" + name;
}

// False when a file is there that the reader refuses (too long, not a regular file, unreadable):
// its values are unknown, so a change must not rewrite it. No file is an empty store.
bool ReadValues(const std::string& path, Values& values)
{
    values.clear();
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, kMaxRegistryFileBytes))
    {
        FileInfo info;
        return !GetFileInfo(path, &info);
    }
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[Unescape(line.substr(0, equals))] = Unescape(line.substr(equals + 1));
        start = end + 1;
    }
    return true;
}

void MakeParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        MakeFolder(path.substr(0, slash));
}

bool WriteValues(const std::string& path, const Values& values)
{
    std::string bytes;
    for (const auto& [name, value] : values)
        bytes += Escape(name) + "=" + Escape(value) + "\n";
    if (bytes.size() > kMaxRegistryFileBytes)
        return false;
    return WriteWholeFile(path, bytes);
}

// Other programs of the maker share the file: a change holds a lock they see from its read to the
// rename of its write. The lock is on a file beside the store, which the rename never replaces.
class ChangeLock
{
public:
    explicit ChangeLock(const std::string& path)
    {
        MakeParentFolders(path);
        mFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (mFd < 0)
            return;
        // A signal may cut the wait short. Where the file system has no locks, changes go on as
        // they did without them.
        int result;
        do
            result = flock(mFd, LOCK_EX);
        while (result != 0 && errno == EINTR);
    }
    ~ChangeLock()
    {
        if (mFd >= 0)
            close(mFd);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // Without the lock file no change can be written beside it either.
    bool Held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

std::string PathLocked()
{
    if (!gRegistryPath.empty())
        return gRegistryPath;
    return GetUserDataFolder() + "/Quenrow/registry.txt";
}

} // namespace

std::string RegistryFilePath()
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    return PathLocked();
}

void SetRegistryFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    gRegistryPath = path;
}

bool RegistryGetValue(const std::string& keyPath, const std::string& name, std::string* value)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    Values values;
    ReadValues(PathLocked(), values);
    auto it = values.find(FullName(keyPath, name));
    if (it == values.end())
        return false;
    *value = it->second;
    return true;
}

bool RegistrySetValue(const std::string& keyPath, const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    std::string path = PathLocked();
    ChangeLock change(path);
    Values values;
    if (!change.Held() || !ReadValues(path, values))
        return false;
    values[FullName(keyPath, name)] = value;
    return WriteValues(path, values);
}

bool RegistryDeleteValue(const std::string& keyPath, const std::string& name)
{
    std::lock_guard<std::mutex> lock(gRegistryLock);
    std::string path = PathLocked();
    ChangeLock change(path);
    Values values;
    if (!change.Held() || !ReadValues(path, values) || values.erase(FullName(keyPath, name)) == 0)
        return false;
    return WriteValues(path, values);
}

} // namespace Platform
