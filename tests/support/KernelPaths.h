#pragma once
// The kernel paths this processor runs, for the checks that compare each form of the blit kernels
// with the formulas (tests and fuzz targets).

#include "BlitKernels.h"

#include <vector>

namespace TeskTest
{

// Each path the processor runs, narrowest first.
inline std::vector<Tesk::BlitKernels::KernelPath> KernelPaths()
{
    using Tesk::BlitKernels::KernelPath;
    std::vector<KernelPath> paths;
    for (KernelPath path : {KernelPath::Sse2, KernelPath::Avx2, KernelPath::Avx512})
        if (path <= Tesk::BlitKernels::WidestKernelPath())
            paths.push_back(path);
    return paths;
}

} // namespace TeskTest
