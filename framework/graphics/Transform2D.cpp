/*
 * Builds 2D affine matrices with the translation in the third column. Each operation makes an
 * elementary matrix and multiplies the current one by it from the left, so it acts on the result
 * of the earlier ones.
 */
#include "Transform2D.h"
#include "MathConstants.h"

#include <cmath>

namespace Tesk
{

namespace
{

Matrix3 MakeMatrix(float m00, float m01, float m02, float m10, float m11, float m12)
{
    Matrix3 result;
    result.m[0][0] = m00;
    result.m[0][1] = m01;
    result.m[0][2] = m02;
    result.m[1][0] = m10;
    result.m[1][1] = m11;
    result.m[1][2] = m12;
    result.m[2][0] = 0.0f;
    result.m[2][1] = 0.0f;
    result.m[2][2] = 1.0f;
    return result;
}
} // namespace

Transform2D::Transform2D()
{
    LoadIdentity();
}

Transform2D::Transform2D(bool loadIdentity)
{
    if (loadIdentity)
        LoadIdentity();
}

void Transform2D::Translate(float tx, float ty)
{
    static_cast<Matrix3&>(*this) = MakeMatrix(1.0f, 0.0f, tx, 0.0f, 1.0f, ty).Multiply(*this);
}

void Transform2D::RotateRad(float angle)
{
    // With y pointing down, a positive angle turns counter-clockwise: at 90 degrees (1, 0) goes to
    // (0, -1).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    static_cast<Matrix3&>(*this) = MakeMatrix(c, s, 0.0f, -s, c, 0.0f).Multiply(*this);
}

void Transform2D::RotateDeg(float degrees)
{
    RotateRad(degrees * kPi / 180.0f);
}

void Transform2D::Scale(float sx, float sy)
{
    static_cast<Matrix3&>(*this) = MakeMatrix(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f).Multiply(*this);
}

} // namespace Tesk
