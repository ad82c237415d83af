#pragma once
// The application's millisecond clock (in place of timeGetTime, GetTickCount and Sleep). Values
// wrap at 2^32 like the system's tick counters; callers subtract them as unsigned numbers.

#include <atomic>
#include <cstdint>

namespace Platform
{

class AppClock
{
public:
    virtual ~AppClock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Real time: the monotonic clock, and a real sleep.
class SystemClock : public AppClock
{
public:
    uint32_t NowMs() override;
    void Sleep(uint32_t milliseconds) override;
};

// Time that only moves when told to: Sleep advances it at once, so a test runs seconds of
// application time in an instant and every figure is exact. Worker threads may read it.
class SteppedClock : public AppClock
{
public:
    explicit SteppedClock(uint32_t start = 1000) : mNow(start) {}
    uint32_t NowMs() override { return mNow; }
    void Sleep(uint32_t milliseconds) override { mNow += milliseconds; }
    void Advance(uint32_t milliseconds) { mNow += milliseconds; }

private:
    std::atomic<uint32_t> mNow;
};

} // namespace Platform
