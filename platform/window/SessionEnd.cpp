#include "SessionEnd.h"

#include <atomic>
#include <csignal>

namespace Platform
{

namespace
{

std::atomic<bool> gSessionEnding{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSessionSignal(int)
{
    RequestSessionEnd();
}

} // namespace

void CatchSessionEnd()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnSessionSignal;
        sigemptyset(&action.sa_mask);
        // A game that cannot end by itself still ends at the second signal.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

void RequestSessionEnd()
{
    gSessionEnding.store(true);
}

bool TakeSessionEnd()
{
    return gSessionEnding.exchange(false);
}

} // namespace Platform
