#pragma once
// Pi as the game's float arithmetic uses it: every angle the scenes, puzzles and transforms turn
// is worked out from this one value, so their frames are the same in every build.

#include <numbers>

namespace Tesk
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = kPi / 180.0f;

} // namespace Tesk
