#pragma once
// One running copy of a program per user. The first copy holds a lock file and listens on a socket,
// both in an owner-only folder under the per-user runtime folder ($XDG_RUNTIME_DIR, else
// /tmp/tesk-<uid>); a later copy finds the lock taken and knocks on the socket. A knock carries
// nothing: the first copy only learns that another one was started.
//
//   Acquire(name)      First (the lock is ours), Other (another copy holds it), or Failed (no usable
//                      folder or lock file)
//   NotifyFirst()      knocks on the first copy's socket; false when nobody listens
//   TakeNotify()       first copy: true when at least one knock arrived since the last call; never
//                      blocks
//   RegisterMessageName(name)  a message number (0xC000 and up) that stays the same for a name
//                      within the process

#include <string>

namespace Platform
{

class InstanceLock
{
public:
    enum class Result
    {
        First,
        Other,
        Failed
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result Acquire(const std::string& name);
    bool NotifyFirst();
    bool TakeNotify();

    // The folder holding the lock files; tests may point it elsewhere (empty: the default).
    static std::string Folder();
    static void SetFolder(const std::string& folder);

private:
    int mLockFd = -1;
    int mListenFd = -1;
    std::string mSocketPath;
};

unsigned RegisterMessageName(const std::string& name);

} // namespace Platform
