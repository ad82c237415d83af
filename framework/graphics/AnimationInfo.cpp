/*
 * Maps a time to a cel through per-frame delays and an optional map from frame to cel. Compute
 * settles the frame count, fills in missing delays and sums the total time; GetCelAtTime only
 * reads those results. A delay changed after Compute leaves the total out of date until Compute
 * runs again.
 */
#include "AnimationInfo.h"

#include <climits>
#include <cstdint>

namespace Tesk
{

void AnimationInfo::SetFrameDelay(int frame, int delay)
{
    if (frame < 0)
        return;
    if (static_cast<int>(mFrameDelays.size()) < frame + 1)
        mFrameDelays.resize(static_cast<std::size_t>(frame) + 1, 0);
    mFrameDelays[static_cast<std::size_t>(frame)] = delay;
}

void AnimationInfo::Compute(int frameCount, int beginDelay, int endDelay)
{
    mFrameCount = frameCount > 0 ? frameCount : 1;
    if (mFrameDelay <= 0)
        mFrameDelay = 1;

    if (mType == AnimType_PingPong && mFrameCount > 1)
    {
        // Goes forward and then back without repeating either end, so neither shows twice in a row
        // when looped: 4 frames give 0 1 2 3 2 1.
        mFrameMap.clear();
        for (int i = 0; i < mFrameCount; ++i)
            mFrameMap.push_back(i);
        for (int i = mFrameCount - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    // With a map, a frame is a step through it, 6 in that example, so the delays below are indexed
    // by step and not by cel.
    if (!mFrameMap.empty())
        mFrameCount = static_cast<int>(mFrameMap.size());

    if (beginDelay > 0)
        SetFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetFrameDelay(mFrameCount - 1, endDelay);

    // The total is kept in 64 bits and capped, since delays come from resource files.
    std::int64_t total = 0;
    if (mFrameDelays.empty())
    {
        total = static_cast<std::int64_t>(mFrameCount) * mFrameDelay;
    }
    else
    {
        // Drops delays past the last frame and adds zeros for missing ones, which the loop
        // replaces with the default delay.
        mFrameDelays.resize(static_cast<std::size_t>(mFrameCount), 0);
        for (int& delay : mFrameDelays)
        {
            if (delay < 1)
                delay = mFrameDelay;
            total += delay;
        }
    }
    mTotalTime = total > INT_MAX ? INT_MAX : static_cast<int>(total);

    if (!mFrameMap.empty())
        mFrameMap.resize(static_cast<std::size_t>(mFrameCount));
}

int AnimationInfo::GetCelAtTime(int time) const
{
    // A negative time counts as the start of the animation.
    if (time < 0)
        time = 0;
    const int totalTime = mTotalTime > 0 ? mTotalTime : 1;
    const int frameCount = mFrameCount > 0 ? mFrameCount : 1;

    int frame;
    // Holds the last cel once the time is up; the modulo below would start the animation again.
    if (mType == AnimType_Once && time >= totalTime)
    {
        if (mFrameMap.empty())
            return frameCount - 1;
        return mFrameMap.back();
    }

    int t = time % totalTime;
    if (mFrameDelays.empty())
    {
        const int frameDelay = mFrameDelay > 0 ? mFrameDelay : 1;
        frame = (t / frameDelay) % frameCount;
    }
    else
    {
        frame = frameCount - 1;
        const int walked = static_cast<int>(mFrameDelays.size()) < frameCount
                               ? static_cast<int>(mFrameDelays.size())
                               : frameCount;
        // The frame whose delay takes t below 0 is the current one: delays 100, 50, 200 at time
        // 120 leave 20, then -30, giving frame 1.
        for (int i = 0; i < walked; ++i)
        {
            t -= mFrameDelays[static_cast<std::size_t>(i)];
            if (t < 0)
            {
                frame = i;
                break;
            }
        }
    }

    if (!mFrameMap.empty() && frame < static_cast<int>(mFrameMap.size()))
        return mFrameMap[static_cast<std::size_t>(frame)];
    return frame;
}

} // namespace Tesk
