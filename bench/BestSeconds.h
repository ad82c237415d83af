#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>

// The shortest of five wall-clock runs: the figure least disturbed by other work on the machine.
template <typename F> double BestSeconds(F&& run)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The shortest processor time of five runs: on a shared machine the wall clock also counts the
// time other programs take.
template <typename F> double BestCpuSeconds(F&& run)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        const std::clock_t start = std::clock();
        run();
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}
