#pragma once

#include <cstdint>

namespace Tesk
{

// A gamma ramp for red, green and blue alike, in 16-bit steps; gamma 1, contrast 1 and
// brightness 1 give i * 256.
void BuildGammaRamp(uint16_t ramp[3][256], float gamma, float contrast, float brightness);

// The gamma and contrast of a brightness level between 0 and 1: 0.6 to 1.4.
float GammaOfLevel(float level);

} // namespace Tesk
