#pragma once
// Ends the test process, naming what runs, when a case or a suite's set-up or tear-down runs past
// its limit: a hang is then reported in about its own time rather than when the whole shard's limit
// runs out.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace TeskTest
{

class CaseWatchdog
{
public:
    // `expired` runs on the watching thread, after the report and before the process ends.
    CaseWatchdog(std::chrono::milliseconds limit, std::function<void()> expired);
    ~CaseWatchdog();
    CaseWatchdog(const CaseWatchdog&) = delete;
    CaseWatchdog& operator=(const CaseWatchdog&) = delete;

    // Times `name` (a case, or a suite's set-up) from now on, in place of what was timed before.
    void Start(const std::string& name);
    void Stop();

private:
    void Watch();
    // Waits until the watching thread sleeps again: a case that forks then never copies it
    // half-way through a call that holds a lock of the process (the loader's, the allocator's).
    void WaitParked(std::unique_lock<std::mutex>& lock);

    const std::chrono::milliseconds mLimit;
    const std::function<void()> mExpired;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::condition_variable mParked;
    int mChange = 0;
    int mSeen = -1;
    std::string mCase;
    std::chrono::steady_clock::time_point mDeadline;
    bool mTiming = false;
    bool mQuit = false;
    std::thread mThread;
};

} // namespace TeskTest
