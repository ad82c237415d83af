#include "UrlOpener.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace Platform
{

namespace
{

UrlOpener* gInstalledOpener = nullptr;

} // namespace

XdgUrlOpener::XdgUrlOpener(std::string program) : mProgram(std::move(program)) {}

bool XdgUrlOpener::Open(const std::string& url)
{
    std::string program = mProgram;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener hands the address to the browser and ends; its exit is collected so that no
    // finished child is left behind.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

UrlOpener& GetUrlOpener()
{
    static XdgUrlOpener xdg;
    return gInstalledOpener != nullptr ? *gInstalledOpener : xdg;
}

void SetUrlOpener(UrlOpener* opener)
{
    gInstalledOpener = opener;
}

} // namespace Platform
