#pragma once

#include <cstdint>

namespace Tesk
{

// One turning square of the 3D cloud cover; x grows as it drifts and is kept wrapped.
struct CloudPuff
{
    float mX;
    float mY;
    float mRotation;
    // Degrees per second.
    float mSpin;
    float mSize;
};

struct RainStreak
{
    float mX;
    float mY;
    float mSpeed;
    // Brightness, 0.5 to 1.
    float mShade;
};

// A glint of rain on a wet surface; free when its life is 0.
struct Glint
{
    float mX;
    float mY;
    // The owning object's index.
    float mKey;
    float mLife;
    std::uint32_t mColour;
};

// One drop at a time, forming at the top, falling and splashing at the bottom.
struct DripSource
{
    std::int32_t mX;
    std::int32_t mLayer;
    // Growth of a forming drop up to 1, then the falling speed, then the splash progress.
    float mPhase;
    float mY;
    float mBottom;
    std::int32_t mKey;
    // Seconds left before the source is dropped (and added anew by its object's next draw).
    float mTimer;
};

// A dust mote or a snow-dust flake; free when its age is 1. Flakes keep their speed in mVX and
// their weight in mStrength.
struct EffectMote
{
    std::int32_t mKey;
    float mX;
    float mY;
    float mVX;
    float mVY;
    float mAge;
    float mSpeed;
    std::int32_t mRed;
    std::int32_t mGreen;
    std::int32_t mBlue;
    std::int32_t mStrength;
};

// A pixel of a snow-dust object's picture, placed on the 1280 x 800 screen it maps.
struct BrightPixel
{
    std::int32_t x;
    std::int32_t y;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    // Two thirds of the sampled alpha.
    std::uint8_t alpha;
};

} // namespace Tesk
