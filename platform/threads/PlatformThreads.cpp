#include "PlatformThreads.h"

#include "CrashSignals.h"

#include <chrono>
#include <system_error>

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
    return std::hash<std::thread::id>()(std::this_thread::get_id());
}

} // namespace Platform
