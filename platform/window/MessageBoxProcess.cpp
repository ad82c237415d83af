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

// The most boxes shown at once; one more is not shown, as nothing could close it.
constexpr int kBoxes = 16;

// One box's place, shared with the box's process, which says there who it is. A place is left
// clean (no box, not ending) by its last user before it is freed.
struct Slot
{
    std::atomic<bool> used{false};
    std::atomic<pid_t> box{0};
    std::atomic<bool> ending{false};
};

struct Shared
{
    Slot slots[kBoxes];
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "shared between processes and used from a signal handler");

std::atomic<Shared*> gShared{nullptr};
std::atomic<pid_t> gProgram{0};
thread_local int tSlot = -1;

// In the forked process, before the box is shown.
void OnForkedChild()
{
    Shared* shared = gShared.load();
    if (tSlot < 0 || shared == nullptr)
        return;
    Slot& slot = shared->slots[tSlot];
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
    slot.box.store(getpid());
    if (slot.ending.load())
        _exit(1);
}

Shared* SharedPage()
{
    static Shared* const shared = [] {
        void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED || pthread_atfork(nullptr, nullptr, OnForkedChild) != 0)
            return static_cast<Shared*>(nullptr);
        Shared* made = new (page) Shared();
        gShared.store(made);
        return made;
    }();
    return shared;
}

} // namespace

MessageBoxProcess::MessageBoxProcess()
{
    Shared* shared = SharedPage();
    if (shared == nullptr)
        return;
    gProgram.store(getpid());
    for (int i = 0; i < kBoxes && mSlot < 0; ++i)
        if (!shared->slots[i].used.exchange(true))
            mSlot = i;
    tSlot = mSlot;
}

MessageBoxProcess::~MessageBoxProcess()
{
    tSlot = -1;
    if (mSlot < 0)
        return;
    Slot& slot = gShared.load()->slots[mSlot];
    slot.box.store(0);
    slot.ending.store(false);
    slot.used.store(false);
}

bool MessageBoxProcess::ShouldShow() const
{
    return mSlot >= 0 && !SessionEndRequested();
}

bool MessageBoxProcess::ClosedBySessionEnd() const
{
    return mSlot >= 0 && gShared.load()->slots[mSlot].ending.load();
}

void EndMessageBoxProcess()
{
    Shared* shared = gShared.load();
    if (shared == nullptr)
        return;
    for (Slot& slot : shared->slots)
    {
        if (!slot.used.load())
            continue;
        slot.ending.store(true);
        const pid_t box = slot.box.load();
        if (box > 0)
            kill(box, SIGTERM);
    }
}

} // namespace Platform
