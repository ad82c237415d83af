#pragma once

#include "Vector.h"

namespace Tesk
{

// Row-major 3x3 matrix: a point (x, y) maps to (m00 x + m01 y + m02, m10 x + m11 y + m12).
class Matrix3
{
public:
    float m[3][3];

    void ZeroMatrix();
    void LoadIdentity();
    Matrix3 Multiply(const Matrix3& other) const;
    Matrix3& operator*=(const Matrix3& other);
    Vector2 TransformPoint(const Vector2& point) const;
    Vector3 TransformVector(const Vector3& vector) const;
};

} // namespace Tesk
