#pragma once
// A millisecond stopwatch on the high-resolution counter.

#include <cstdint>

namespace Tesk
{

class PerfTimer
{
public:
    PerfTimer() = default;

    void Start();
    void Stop();
    // The time so far while running (the timer keeps running), else the stopped duration.
    double GetDuration();

    int64_t mStart = 0;
    double mDuration = 0.0;
    bool mRunning = false;

private:
    void CalcDuration();
};

extern PerfTimer gPerfTimer;

} // namespace Tesk
