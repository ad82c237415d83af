/*
 * Measures elapsed milliseconds as the distance from a stored start count; Stop freezes the
 * result, while GetDuration refreshes it first if the timer still runs.
 */
#include "PerfTimer.h"

#include "HighResolutionCounters.h"

namespace Tesk
{

void PerfTimer::Start()
{
    mRunning = true;
    mStart = Platform::PerformanceCounter();
}

void PerfTimer::Stop()
{
    if (!mRunning)
        return;
    CalcDuration();
    mRunning = false;
}

double PerfTimer::GetDuration()
{
    if (mRunning)
        CalcDuration();
    return mDuration;
}

void PerfTimer::CalcDuration()
{
    int64_t elapsed = Platform::PerformanceCounter() - mStart;
    // 5000 counts at 10,000,000 per second give 0.5.
    mDuration = static_cast<double>(elapsed * 1000) / static_cast<double>(Platform::PerformanceFrequency());
}

} // namespace Tesk
