#pragma once
// The instruction-set level every hot kernel's dispatcher takes.
//
//   SimdLevel MachineSimdLevel()        the widest level this processor runs
//   SimdLevel RunSimdLevel()            the machine's level cut by TESK_SIMD ("sse2", "sse4",
//                                       "avx2", "avx512"), read once for the whole run
//   SimdLevel ActiveSimdLevel()         the level the dispatchers take now: the run's, unless a
//                                       test or benchmark limited it
//   void LimitSimdLevel(SimdLevel)      limits the dispatchers to a level (never above the run's),
//                                       so one machine checks and measures every level it has;
//                                       LimitSimdLevel(SimdLevel::Avx512) lifts the limit
//   std::vector<SimdLevel> RunSimdLevels()   every level up to the run's, narrowest first
//   const char* SimdLevelName(SimdLevel)     "sse2", "sse4", "avx2" or "avx512"
//   SimdLevel CapSimdLevel(SimdLevel machine, const char* asked)
//                                       the machine's level cut by a TESK_SIMD value; an empty or
//                                       unknown value cuts nothing (the unknown one is reported)
//
// Every dispatcher calls the form its table of forms by level (SimdForms.h) gives for the active
// level: the widest at or below it, so a cap to sse2 runs SSE2 alone. Every level gives the same
// results; a form needing more than its level's base features (SSE2; SSSE3, SSE4.1 and POPCNT;
// AVX2; AVX-512 F and BW) names those extras in its entry, and is passed over where the processor
// lacks them.

#include <atomic>
#include <vector>

namespace Platform
{

enum class SimdLevel
{
    Sse2,
    Sse4,
    Avx2,
    Avx512
};

SimdLevel MachineSimdLevel();
SimdLevel RunSimdLevel();
void LimitSimdLevel(SimdLevel widest);
std::vector<SimdLevel> RunSimdLevels();
const char* SimdLevelName(SimdLevel level);
SimdLevel CapSimdLevel(SimdLevel machine, const char* asked);

namespace SimdLevelDetail
{
// -1 until the first dispatch reads the run's level; constant-initialised, so a dispatcher
// running during another file's static initialisation sees it.
extern std::atomic<int> gActive;
int FirstActive();
} // namespace SimdLevelDetail

// Inline: the dispatchers ask once a row or span.
inline SimdLevel ActiveSimdLevel()
{
    const int level = SimdLevelDetail::gActive.load(std::memory_order_relaxed);
    return static_cast<SimdLevel>(level >= 0 ? level : SimdLevelDetail::FirstActive());
}

} // namespace Platform
