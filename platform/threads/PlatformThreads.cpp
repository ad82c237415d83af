#include "PlatformThreads.h"

#include "CrashSignals.h"

#include <chrono>
#include <system_error>
#include <unistd.h>

namespace Platform
{

bool Thread::Start(std::function<void()> body)
{
    if (mThread.joinable())
        return false;
    mFinished = false;
    try
    {
        mThread = std::thread([this, body = std::move(body)] {
            PrepareThreadForCrashes();
            body();
            mFinished = true;
        });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void Thread::Join()
{
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
}

void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t CurrentThreadId()
{
    // The system's own id: crash reports name the faulting thread by it, safe in a signal handler.
    return static_cast<uint64_t>(gettid());
}

} // namespace Platform
