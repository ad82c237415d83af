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

// Spins 10 ms; the thread's priority is left alone, as raising it needs privileges here, so the
// ticks are divided by the time that really passed: a thread put aside while it spins would
// otherwise count that pause's ticks as part of the 10 ms.
int64_t MeasureCpuTicksPerSecond()
{
    int64_t frequency = Platform::PerformanceFrequency();
    if (frequency == 0)
        return 0;
    const int64_t begun = Platform::PerformanceCounter();
    const uint64_t start = Platform::TimeStampCounter();
    int64_t now = begun;
    while (now < begun + frequency / 100)
        now = Platform::PerformanceCounter();
    const uint64_t ticks = Platform::TimeStampCounter() - start;
    const int64_t passed = Platform::PerformanceCounter() - begun;
    return static_cast<int64_t>(static_cast<double>(ticks) * static_cast<double>(frequency) /
                                static_cast<double>(passed));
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
