#pragma once
// Threads and locks.
//
//   class RecursiveLock      a critical section: Enter/Leave may nest on one thread; TryEnter
//   class Thread             Start(function) runs it on a new thread; Join waits; a Thread that is
//                            destroyed while still joinable joins first
//   void SleepMilliseconds(int)
//   uint64_t CurrentThreadId()

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform
{

class RecursiveLock
{
public:
    void Enter() { mMutex.lock(); }
    bool TryEnter() { return mMutex.try_lock(); }
    void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

class Thread
{
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when a thread is already running in this object or cannot be started.
    bool Start(std::function<void()> body);
    void Join();
    bool IsRunning() const { return mThread.joinable(); }

private:
    std::thread mThread;
};

void SleepMilliseconds(int milliseconds);
uint64_t CurrentThreadId();

} // namespace Platform
