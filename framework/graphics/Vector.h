/*
 * Plain float vectors of two and three components, zero by default and usable in constant
 * expressions.
 */
#pragma once

namespace Tesk
{

class Vector2
{
public:
    float mX = 0.0f;
    float mY = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : mX(x), mY(y) {}
};

class Vector3
{
public:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
};

} // namespace Tesk
