#include "ChildProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TeskTest
{

ChildProgram::ChildProgram(const std::string& folder, const std::string& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::string& output, const std::string& withheld)
{
    mPid = fork();
    if (mPid < 0)
        mEnded = true;
    // Set on both sides: whichever runs first, the group is there before the test may kill it.
    if (mPid > 0)
        setpgid(mPid, mPid);
    if (mPid != 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A group of its own, so that what it starts in turn (a runner's program, a report window) is
    // killed with it.
    setpgid(0, 0);
    // Signals as a terminal's program gets them, whatever the test runner ignores or blocks.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    if (!output.empty() && (freopen(output.c_str(), "w", stdout) == nullptr || dup2(fileno(stdout), 2) < 0))
        _exit(127);
    if (!withheld.empty())
    {
        // Named first: each unsetenv changes the list.
        std::vector<std::string> names;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, withheld.c_str(), withheld.size()) == 0)
                names.emplace_back(*entry, std::strcspn(*entry, "="));
        for (const std::string& name : names)
            unsetenv(name.c_str());
    }
    for (const auto& [name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
    const std::string path = "./" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

ChildProgram::~ChildProgram()
{
    if (mPid <= 0 || mEnded)
        return;
    kill(-mPid, SIGKILL);
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
}

void ChildProgram::Signal(int signal)
{
    if (mPid > 0 && !mEnded)
        kill(mPid, signal);
}

bool ChildProgram::Ended(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!mEnded && mPid > 0)
    {
        if (waitpid(mPid, &mStatus, WNOHANG) == mPid)
            mEnded = true;
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return mEnded;
}

} // namespace TeskTest
