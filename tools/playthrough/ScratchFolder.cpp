#include "ScratchFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PlayThrough
{

namespace
{

constexpr int kInterrupts[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// In the forked sweeper: only calls that are safe after a fork of a program with threads. Of the
// program's files it keeps only the standard ones and its end of the pipe, which ends when the
// program has, however it ends; it outlives an interrupt to the program's group.
[[noreturn]] void Sweep(int pipe, const char* path, const sigset_t& mask)
{
    if (pipe > 3)
        close_range(3, pipe - 1, 0);
    close_range(pipe + 1, ~0U, 0);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (int signal : kInterrupts)
        sigaction(signal, &ignore, nullptr);
    // Ignored: an interrupt that came since the fork is dropped.
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    char nothing;
    while (read(pipe, &nothing, 1) < 0 && errno == EINTR)
        continue;
    execl("/bin/rm", "rm", "-rf", "--", path, static_cast<char*>(nullptr));
    _exit(127);
}

} // namespace

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tesk-play-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder under " + pattern);
    mPath = pattern;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    // Held until the sweeper ignores them, so that one that comes at once ends only the program.
    sigset_t interrupts;
    sigset_t mask;
    sigemptyset(&interrupts);
    for (int signal : kInterrupts)
        sigaddset(&interrupts, signal);
    pthread_sigmask(SIG_BLOCK, &interrupts, &mask);
    mSweeper = fork();
    if (mSweeper == 0)
        Sweep(ends[0], mPath.c_str(), mask);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    close(ends[0]);
    if (mSweeper > 0)
        mPipe = ends[1];
    else
        close(ends[1]);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
    if (mSweeper <= 0)
        return;
    // The sweeper finds nothing left to remove, and has ended when the object has gone.
    close(mPipe);
    while (waitpid(mSweeper, nullptr, 0) < 0 && errno == EINTR)
        continue;
}

} // namespace PlayThrough
