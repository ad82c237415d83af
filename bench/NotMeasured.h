#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <limits>

// CSV output takes its columns from the first case a program reports and stops the program at a
// later figure it has no column for: so every case of a program names the same figures, and a
// case gives those it does not measure as NaN.
inline void NotMeasured(benchmark::State& state, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        state.counters[name] = std::numeric_limits<double>::quiet_NaN();
}
