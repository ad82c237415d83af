#pragma once
// AVX-512 forms of the software 3D device's blit rows into 32-bit targets,
// sixteen pixels a step with masked tails, with the results of the one-pixel walk bit for bit.

#include "DeviceSpansAvx2.h"

#include <cstdint>

namespace Tesk
{

// As DeviceBlitRowAvx2; returns 0 without AVX-512 (F and BW).
int DeviceBlitRowAvx512(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                        bool modulateAlpha, bool addAlpha);

} // namespace Tesk
