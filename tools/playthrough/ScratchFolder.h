#pragma once
// A new empty folder under the system's temporary folder, removed with everything in it when the
// object goes: the per-user folders of one run of the game. A run ended before that (Ctrl+C, a
// kill, a crash) leaves nothing either: a small process of its own, which the interrupt spares,
// removes the folder as soon as the program is gone.

#include <string>

#include <sys/types.h>

namespace PlayThrough
{

class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    // The sweeper that removes the folder once this end of its pipe has closed; none where it
    // could not be started, and the folder then goes with the object only.
    pid_t mSweeper = -1;
    int mPipe = -1;
};

} // namespace PlayThrough
