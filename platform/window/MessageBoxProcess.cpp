#include "MessageBoxProcess.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "SessionEnd.h"

namespace Platform
{

namespace
{

// Shared with the box's process, which says there who it is.
struct Shared
{
    std::atomic<pid_t> box{0};
    std::atomic<bool> ending{false};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "shared between processes and used from a signal handler");

std::atomic<Shared*> gShared{nullptr};
std::atomic<pid_t> gProgram{0};
thread_local bool tShowingBox = false;

// In the forked process, before the box is shown.
void OnForkedChild()
{
    Shared* shared = gShared.load();
    if (!tShowingBox || shared == nullptr)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != gProgram.load())
        _exit(1);
    sigset_t sessionSignals;
    sigemptyset(&sessionSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        std::signal(signal, SIG_DFL);
        sigaddset(&sessionSignals, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &sessionSignals, nullptr);
    // Either the program sees who to end, or this process sees the end it missed.
    shared->box.store(getpid());
    if (shared->ending.load())
        _exit(1);
}

Shared* SharedPage()
{
    static Shared* const shared = [] {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED || pthread_atfork(nullptr, nullptr, OnForkedChild) != 0)
            return static_cast<Shared*>(nullptr);
        return new (page) Shared();
    }();
    return shared;
}

} // namespace

MessageBoxProcess::MessageBoxProcess()
{
    Shared* shared = SharedPage();
    if (shared == nullptr)
        return;
    shared->box.store(0);
    shared->ending.store(false);
    gProgram.store(getpid());
    gShared.store(shared);
    tShowingBox = true;
}

MessageBoxProcess::~MessageBoxProcess()
{
    tShowingBox = false;
    gShared.store(nullptr);
}

bool MessageBoxProcess::ShouldShow() const
{
    return !SessionEndRequested();
}

bool MessageBoxProcess::ClosedBySessionEnd() const
{
    Shared* shared = SharedPage();
    return shared != nullptr && shared->ending.load();
}

void EndMessageBoxProcess()
{
    Shared* shared = gShared.load();
    if (shared == nullptr)
        return;
    shared->ending.store(true);
    const pid_t box = shared->box.load();
    if (box > 0)
        kill(box, SIGTERM);
}

} // namespace Platform
