#pragma once
// The processor's time-stamp counter: its rate, measured once against the performance counter,
// and a tick stopwatch.

#include <cstdint>

namespace Tesk
{

void TickTimerStart(uint64_t& ticks);
void TickTimerStop(uint64_t& ticks);

int64_t MeasureCpuTicksPerSecond();
// The cached rate; measured on first use and never below 1, so callers may divide by it.
int64_t GetCpuTicksPerSecond();
// Whole megahertz of the cached rate; 0 before any measurement.
int64_t GetCpuMHz();

extern int64_t gCpuTicksPerSecond;

} // namespace Tesk
