#pragma once

#include "KivFile.h"
#include "TeskAppBase.h"

#include <cmath>

namespace Tesk
{

// Whether the display draws in 3D (as opposed to the drawing context's own switch).
inline bool DisplayIs3D(const KivFile& scene)
{
    return scene.mApp != nullptr && scene.mApp->Is3D();
}

// Without an application (tests, tools) the logical screen is the narrow one.
inline int SceneScreenWidth(const KivFile& scene)
{
    return scene.mApp != nullptr ? scene.mApp->mWidth : 1024;
}

inline int SceneScreenHeight(const KivFile& scene)
{
    return scene.mApp != nullptr ? scene.mApp->mHeight : 768;
}

// (int)floor(fmod(distance, period)); 0 for an object without a frame (period 0), where fmod has
// no result, and for a distance that is not a number.
inline int WrappedOffset(float distance, int period)
{
    if (period <= 0 || !std::isfinite(distance))
        return 0;
    return static_cast<int>(std::floor(std::fmod(distance, static_cast<float>(period))));
}

} // namespace Tesk
