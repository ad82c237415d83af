#pragma once
// Runs a test's checks once at each SIMD level this run has, naming the level on failure, so every
// kernel form is checked on any machine.

#include "SimdLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace TeskTest
{

// The run's own level is left active at the end, as the program runs.
template <typename Check> void OnEverySimdLevel(Check check)
{
    for (Platform::SimdLevel level : Platform::RunSimdLevels())
    {
        SCOPED_TRACE(std::string("SIMD level ") + Platform::SimdLevelName(level));
        Platform::LimitSimdLevel(level);
        check();
    }
    Platform::LimitSimdLevel(Platform::SimdLevel::Avx512);
}

} // namespace TeskTest
