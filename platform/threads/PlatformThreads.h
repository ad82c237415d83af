#pragma once
// Threads and locks.
//
//   class RecursiveLock      a critical section: Enter/Leave may nest on one thread; TryEnter
//   class Waitable           something a thread can wait for: IsSignalled never blocks, Wait blocks
//                            until it is signalled
//   class Thread             Start(function) runs it on a new thread; Join waits; a Thread that is
//                            destroyed while still joinable joins first. As a Waitable it is
//                            signalled once its function has returned. IsCallingThread: whether
//                            the caller is that thread
//   void SleepMilliseconds(int)
//   uint64_t CurrentThreadId()  the system's id of the calling thread, as crash reports name it

#include <atomic>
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

class Waitable
{
public:
    virtual ~Waitable() = default;
    virtual bool IsSignalled() = 0;
    virtual void Wait() = 0;
};

class Thread : public Waitable
{
public:
    Thread() = default;
    ~Thread() override { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when a thread is already running in this object or cannot be started.
    bool Start(std::function<void()> body);
    void Join();
    bool IsRunning() const { return mThread.joinable(); }
    bool IsCallingThread() const { return mThread.get_id() == std::this_thread::get_id(); }

    bool IsSignalled() override { return mFinished; }
    void Wait() override { Join(); }

private:
    std::thread mThread;
    std::atomic<bool> mFinished{false};
};

void SleepMilliseconds(int milliseconds);
uint64_t CurrentThreadId();

} // namespace Platform
