#include "CpuTicks.h"

#include "HighResolutionCounters.h"

namespace Tesk
{

int64_t gCpuTicksPerSecond = 0;

void TickTimerStart(uint64_t& ticks)
{
    ticks = Platform::TimeStampCounter();
}

void TickTimerStop(uint64_t& ticks)
{
    ticks = Platform::TimeStampCounter() - ticks;
}

// Spins 10 ms; the thread's priority is left alone, as raising it needs privileges here.
int64_t MeasureCpuTicksPerSecond()
{
    int64_t frequency = Platform::PerformanceFrequency();
    if (frequency == 0)
        return 0;
    int64_t target = Platform::PerformanceCounter() + frequency / 100;
    uint64_t start = Platform::TimeStampCounter();
    while (Platform::PerformanceCounter() < target)
    {
    }
    return static_cast<int64_t>(Platform::TimeStampCounter() - start) * 100;
}

int64_t GetCpuTicksPerSecond()
{
    if (gCpuTicksPerSecond > 0)
        return gCpuTicksPerSecond;
    gCpuTicksPerSecond = MeasureCpuTicksPerSecond();
    if (gCpuTicksPerSecond <= 0)
        gCpuTicksPerSecond = 1;
    return gCpuTicksPerSecond;
}

int64_t GetCpuMHz()
{
    return gCpuTicksPerSecond / 1000000;
}

} // namespace Tesk
