#pragma once
// AVX-512 forms of the software 3D device's textured spans into 32-bit targets,
// sixteen pixels a step with masked tails, with the results of the one-pixel walk bit for bit.

#include "DeviceSpansAvx2.h"

#include <cstdint>

namespace Tesk
{

// As DeviceTexturedSpanAvx2; returns 0 without AVX-512 (F and BW).
int DeviceTexturedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx);

} // namespace Tesk
