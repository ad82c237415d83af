/*
 * Fills one 256-entry curve from gamma, contrast and brightness, copies it to three channels, and
 * maps a level to a gamma.
 */
#include "GammaRamp.h"

#include <cmath>

namespace Tesk
{

void BuildGammaRamp(uint16_t ramp[3][256], float gamma, float contrast, float brightness)
{
    // The float roundings between the steps are those the ramp has always had.
    float a = static_cast<float>((brightness - 1) * 256);
    float b = a * 256;
    for (int i = 0; i < 256; ++i)
    {
        float x = static_cast<float>(i * 0.00390625);
        float p = static_cast<float>(
            std::pow(static_cast<double>(x), static_cast<double>(static_cast<float>(1 / gamma))));
        p = static_cast<float>(p * 256);
        float v = static_cast<float>(p * contrast * 256 + b);
        // Converting a float outside the uint16_t range is undefined, so the clamp comes first:
        // contrast 1.4 with gamma 1 reaches about 91392 at i = 255.
        if (v < 0)
            v = 0;
        if (v > 65535)
            v = 65535;
        auto value = static_cast<uint16_t>(v);
        ramp[0][i] = value;
        ramp[1][i] = value;
        ramp[2][i] = value;
    }
}

float GammaOfLevel(float level)
{
    return (level - 0.5f) * 0.8f + 1.0f;
}

} // namespace Tesk
