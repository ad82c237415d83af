#pragma once

#include <cstdint>

namespace Tesk
{

class SceneObject;

// One fly or butterfly circling its owner object.
struct Insect
{
    float mX = 0;
    float mY = 0;
    float mAngle = 0;
    float mTargetX = 0;
    float mTargetY = 0;
    float mTargetAngle = 0;
    float mTime = 0;
    float mTimeLimit = 0;
    // Half size of the square around the owner in which targets are chosen.
    std::int32_t mRange = 0;
    // Flies never turn; butterflies turn toward their targets.
    std::uint8_t mFixedHeading = 0;
    SceneObject* mOwner = nullptr;
};

} // namespace Tesk
