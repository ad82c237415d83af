#pragma once

#include <vector>

namespace Tesk
{

enum AnimationType : int
{
    AnimType_None = 0,
    AnimType_Once = 1,
    AnimType_PingPong = 2,
    AnimType_Loop = 3,
};

// Turns a time in milliseconds into a cel number; Compute must run before GetCelAtTime.
class AnimationInfo
{
public:
    int mType = AnimType_None;
    int mFrameDelay = 1;
    int mFrameCount = 1;
    std::vector<int> mFrameDelays;
    std::vector<int> mFrameMap;
    int mTotalTime = 1;

    AnimationInfo() = default;
    AnimationInfo(const AnimationInfo&) = default;
    AnimationInfo& operator=(const AnimationInfo&) = default;

    void SetFrameDelay(int frame, int delay);
    void Compute(int frameCount, int beginDelay, int endDelay);
    int GetCelAtTime(int time) const;
};

} // namespace Tesk
