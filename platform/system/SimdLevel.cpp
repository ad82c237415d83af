/*
 * Finds the processor's widest instruction set, cuts it by the TESK_SIMD environment variable and
 * uses the result as the ceiling for later limits. The machine and run levels are worked out once,
 * on first use; the active level is a separate atomic, filled by the first dispatch or by
 * LimitSimdLevel, whichever comes first.
 */
#include "SimdLevel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace SimdLevelDetail
{
constinit std::atomic<int> gActive{-1};
} // namespace SimdLevelDetail

namespace
{

// Indexed by the level's number, so the order must match the enum, which runs from narrowest to
// widest for the comparisons.
const char* const kNames[] = {"sse2", "sse4", "avx2", "avx512"};
constexpr int kLevels = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

} // namespace

SimdLevel MachineSimdLevel()
{
    static const SimdLevel machine = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
            return SimdLevel::Avx512;
        if (__builtin_cpu_supports("avx2"))
            return SimdLevel::Avx2;
        if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
            __builtin_cpu_supports("popcnt"))
            return SimdLevel::Sse4;
        return SimdLevel::Sse2;
    }();
    return machine;
}

SimdLevel CapSimdLevel(SimdLevel machine, const char* asked)
{
    if (asked == nullptr || *asked == '\0')
        return machine;
    // The name can only lower the level: "avx512" on an AVX2 machine gives Avx2, "sse4" there
    // gives Sse4.
    for (int level = 0; level < kLevels; ++level)
        if (std::strcmp(asked, kNames[level]) == 0)
            return std::min(machine, static_cast<SimdLevel>(level));
    std::fprintf(stderr, "TESK_SIMD=%s is not one of sse2, sse4, avx2, avx512: ignored\n", asked);
    return machine;
}

SimdLevel RunSimdLevel()
{
    static const SimdLevel run = CapSimdLevel(MachineSimdLevel(), std::getenv("TESK_SIMD"));
    return run;
}

void LimitSimdLevel(SimdLevel widest)
{
    SimdLevelDetail::gActive.store(static_cast<int>(std::min(widest, RunSimdLevel())),
                                   std::memory_order_relaxed);
}

std::vector<SimdLevel> RunSimdLevels()
{
    std::vector<SimdLevel> levels;
    for (int level = 0; level <= static_cast<int>(RunSimdLevel()); ++level)
        levels.push_back(static_cast<SimdLevel>(level));
    return levels;
}

const char* SimdLevelName(SimdLevel level)
{
    return kNames[static_cast<int>(level)];
}

int SimdLevelDetail::FirstActive()
{
    int expected = -1;
    const int run = static_cast<int>(RunSimdLevel());
    // Replaces only the initial -1: when a limit was stored in the meantime, the exchange fails
    // and the load below returns that limit.
    gActive.compare_exchange_strong(expected, run, std::memory_order_relaxed);
    return gActive.load(std::memory_order_relaxed);
}

} // namespace Platform
