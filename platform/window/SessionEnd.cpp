#include "SessionEnd.h"
#include "MessageBoxProcess.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace Platform
{

namespace
{

// Signals within this time of the first are the same end of the session: a closed terminal's
// hangup comes from the kernel and again from the shell, and a session's end may send SIGTERM
// and SIGHUP together. A signal later than this is a person's second request and ends the
// process at once, as it would have without the handler.
constexpr std::int64_t kSameEndNs = 1000000000;

std::atomic<bool> gSessionEnding{false};
std::atomic<bool> gSessionEnded{false};
// When the first signal came (monotonic nanoseconds); 0 before any.
std::atomic<std::int64_t> gFirstSignalNs{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "used from a signal handler");

std::int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Never 0, which means "no signal yet".
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec + 1;
}

// Only async-signal-safe calls here.
void OnSessionSignal(int signal)
{
    const std::int64_t now = MonotonicNs();
    std::int64_t first = 0;
    if (gFirstSignalNs.compare_exchange_strong(first, now))
    {
        RequestSessionEnd();
        return;
    }
    if (now - first < kSameEndNs)
        return;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Blocked while the handler runs: delivered, with its default action, as the handler returns.
    raise(signal);
}

} // namespace

void CatchSessionEnd()
{
    gFirstSignalNs.store(0);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnSessionSignal;
        // One handler at a time, whichever of the signals comes.
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGHUP);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

void RequestSessionEnd()
{
    gSessionEnded.store(true);
    gSessionEnding.store(true);
    EndMessageBoxProcess();
}

bool SessionEndRequested()
{
    return gSessionEnded.load();
}

bool TakeSessionEnd()
{
    return gSessionEnding.exchange(false);
}

} // namespace Platform
