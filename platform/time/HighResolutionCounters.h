#pragma once
// High-resolution counters for developer timing.
//
//   int64_t PerformanceCounter()      a monotonic count of PerformanceFrequency() units a second
//   int64_t PerformanceFrequency()    counts a second (0: no such counter)
//   uint64_t TimeStampCounter()       the processor's cycle counter (x86); elsewhere the
//                                     performance counter, which serves the same arithmetic

#include <cstdint>

namespace Platform
{

int64_t PerformanceCounter();
int64_t PerformanceFrequency();
uint64_t TimeStampCounter();

} // namespace Platform
