#pragma once

#include <cmath>

namespace Tesk
{

// The remainder of value by a positive period, in [0, period): a negative scroll or position
// wraps to the same band as a positive one.
inline float EffectWrap(float value, float period)
{
    float r = std::fmod(value, period);
    if (r < 0)
        r += period;
    // A remainder just below 0 can round up to the period itself.
    return r < period ? r : 0.0f;
}

} // namespace Tesk
