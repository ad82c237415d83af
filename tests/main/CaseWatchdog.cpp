#include "CaseWatchdog.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace TeskTest
{

CaseWatchdog::CaseWatchdog(std::chrono::milliseconds limit, std::function<void()> expired)
    : mLimit(limit), mExpired(std::move(expired)), mThread([this] { Watch(); })
{
    std::unique_lock<std::mutex> lock(mMutex);
    WaitParked(lock);
}

CaseWatchdog::~CaseWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mChanged.notify_one();
    mThread.join();
}

void CaseWatchdog::Start(const std::string& name)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mCase = name;
    mDeadline = std::chrono::steady_clock::now() + mLimit;
    mTiming = true;
    WaitParked(lock);
}

void CaseWatchdog::Stop()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mTiming = false;
    WaitParked(lock);
}

void CaseWatchdog::WaitParked(std::unique_lock<std::mutex>& lock)
{
    const int change = ++mChange;
    mChanged.notify_one();
    mParked.wait(lock, [&] { return mSeen == change; });
}

void CaseWatchdog::Watch()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit)
    {
        // Told before the wait below lets go of the lock, so the teller goes on once it sleeps.
        mSeen = mChange;
        mParked.notify_one();
        if (!mTiming)
            mChanged.wait(lock);
        else if (std::chrono::steady_clock::now() < mDeadline)
            mChanged.wait_until(lock, mDeadline);
        else
        {
            std::fprintf(stderr,
                         "\n[  FAILED  ] %s did not end within its limit of %g s (TESK_CASE_TIMEOUT)\n",
                         mCase.c_str(), std::chrono::duration<double>(mLimit).count());
            std::fflush(stderr);
            if (mExpired)
                mExpired();
            // Not abort(): a case may have put the crash handler in, which would report a crash.
            _exit(1);
        }
    }
}

} // namespace TeskTest
