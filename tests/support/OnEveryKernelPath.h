#pragma once
// Runs a test's checks once on each kernel path the processor runs, naming the path on failure.

#include "BlitKernels.h"
#include "KernelPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace TeskTest
{

// The widest path is left active at the end, as the program runs.
template <typename Check> void OnEveryKernelPath(Check check)
{
    for (Tesk::BlitKernels::KernelPath path : KernelPaths())
    {
        SCOPED_TRACE("kernel path " + std::to_string(static_cast<int>(path)));
        Tesk::BlitKernels::LimitKernelPath(path);
        check();
    }
    Tesk::BlitKernels::LimitKernelPath(Tesk::BlitKernels::KernelPath::Avx512);
}

} // namespace TeskTest
