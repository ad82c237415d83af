#pragma once
// A new empty folder under the system's temporary folder, removed with everything in it when the
// object goes: the per-user folders of one run of the game.

#include <string>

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
};

} // namespace PlayThrough
