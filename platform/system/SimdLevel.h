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
//   SimdLevel ActiveFormLevel({levels})  the level of the form an operation takes: the widest of
//                                       its forms' levels (SSE2 always one) the active level runs;
//                                       every dispatcher chooses through it
//   SimdLevel CapSimdLevel(SimdLevel machine, const char* asked)
//                                       the machine's level cut by a TESK_SIMD value; an empty or
//                                       unknown value cuts nothing (the unknown one is reported)
//
// Every level gives the same results; a kernel needing more than its level's base features
// (SSE2; SSSE3, SSE4.1 and POPCNT; AVX2; AVX-512 F and BW) asks for those too. A form using an
// instruction set runs only at the level that holds it or above, so a cap to sse2 runs SSE2 alone.

#include <atomic>
#include <initializer_list>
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

// The widest of `forms` that `active` runs; SSE2 when none does.
inline SimdLevel FormLevelAt(SimdLevel active, std::initializer_list<SimdLevel> forms)
{
    SimdLevel taken = SimdLevel::Sse2;
    for (SimdLevel form : forms)
        if (form <= active && form > taken)
            taken = form;
    return taken;
}

inline SimdLevel ActiveFormLevel(std::initializer_list<SimdLevel> forms)
{
    return FormLevelAt(ActiveSimdLevel(), forms);
}

} // namespace Platform
