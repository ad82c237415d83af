#pragma once

#include "BSplineCurve.h"

#include <cstdint>
#include <string>

namespace Tesk
{

class SceneObject;

// The tween of one scene object: times in seconds (milliseconds in the ".dat") and the target
// transform it moves towards from the object's saved transform.
class ObjectTween
{
public:
    float mStart = 0;
    float mEnd = 0;
    float mFade = 0;
    std::string mEasing;
    std::int32_t mValue = 0;
    std::uint8_t mReverse = 0;
    float mTargetX = 0;
    float mTargetY = 0;
    float mTargetScale = 100;
    float mTargetRotation = 0;
    std::int32_t mTargetFrame = 0;
    std::uint8_t mRunning = 0;
    std::uint8_t mHideAtEnd = 0;
    std::uint8_t mPutSound = 1;
    std::uint8_t mLoop = 0;
    std::uint8_t mHoldEnd = 1;
    std::uint8_t mCrossFade = 0;
    std::uint8_t mDrawAtEnd = 0;
    float mTime = 0;
    SceneObject* mPartObject = nullptr;
    SceneObject* mPartTarget = nullptr;
    // The eased rotation, made on first use.
    BSplineCurve mEasingCurve;
};

} // namespace Tesk
