/*
 * Runs code that is expected to crash in a forked child and tells the parent how the child ended.
 * The child enters the given folder, installs a CrashCatcher and runs the body; the parent polls
 * until the child ends or the time is up. EndedByTheFault then judges the collected status, and
 * ReadFile fetches the report from the folder.
 */
#include "CrashChild.h"

#include "CrashCatcher.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Tesk
{

// Volatile, so the compiler cannot work out the address beforehand and alter the faulting store.
volatile std::uintptr_t gLowAddress = 16;

__attribute__((noinline)) void WriteToLowAddress()
{
    // Not null: the undefined-behaviour checker would stop a null store before it faults.
    *reinterpret_cast<volatile int*>(gLowAddress) = 1;
}

ChildEnd CrashInChild(const std::string& folder, const std::function<void()>& body, std::chrono::seconds wait)
{
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder.c_str()) != 0)
            _exit(90);
        gCrashStartsReportProcess = false;
        CrashCatcher catcher;
        body();
        _exit(91);
    }
    ChildEnd end;
    while (std::chrono::steady_clock::now() - start < wait)
    {
        // WNOHANG keeps the parent from blocking on a child that hangs.
        pid_t done = waitpid(child, &end.status, WNOHANG);
        if (done == child)
        {
            end.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!end.ended)
    {
        // `ended` stays false for a killed child, so its SIGKILL does not count as a fault. The
        // second waitpid removes the zombie.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return end;
}

bool EndedByTheFault(const ChildEnd& end)
{
    int status = end.status;
    return end.ended && (WIFSIGNALED(status) ||
                         (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 91));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Tesk
