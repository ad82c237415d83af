/*
 * Thin wrappers over the process id, standard error and the /proc/self/exe link; the program's
 * folder is worked out from its path on each call.
 */
#include "PlatformSystem.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Platform
{

int GetProcessId()
{
    return static_cast<int>(getpid());
}

void DebugOutput(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stderr);
}

std::string GetProgramPath()
{
    // The link has no length limit, so the standard library reads it whole.
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string GetProgramFolder()
{
    std::filesystem::path exe = GetProgramPath();
    if (!exe.has_parent_path())
        return std::string();
    std::string folder = exe.parent_path().string();
    // The root already ends in '/': "/game" gives "/" unchanged, while "/opt/game" gives "/opt"
    // and needs one added.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace Platform
