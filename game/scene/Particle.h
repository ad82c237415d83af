#pragma once

#include <cstdint>

namespace Tesk
{

// One particle of a ParticleEmitter.
struct Particle
{
    std::int32_t mRed = 255;
    std::int32_t mGreen = 255;
    std::int32_t mBlue = 255;
    std::int32_t mAlpha = 255;
    float mX = 0;
    float mY = 0;
    float mVX = 0;
    float mVY = 0;
    float mAX = 0;
    float mAY = 0;
    float mRotation = 0;
    float mAge = 0;
    // The scene object the particle belongs to, an object index for leaves, or null; the draw
    // filters on it.
    const void* mOwner = nullptr;
    std::uint8_t mSway = 0;
    std::uint8_t mFlip = 0;
    std::uint8_t mWobble = 0;
    std::int32_t mLayer = 0;
    std::int32_t mSize = 100;
};

} // namespace Tesk
