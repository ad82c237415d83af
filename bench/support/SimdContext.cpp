// Every benchmark names the SIMD level its kernels ran at in the context it prints first
// (TESK_SIMD caps it for a run).
#include "SimdLevel.h"

#include <benchmark/benchmark.h>

namespace
{

const bool kNamed =
    (benchmark::AddCustomContext("simd level", Platform::SimdLevelName(Platform::RunSimdLevel())), true);

} // namespace
