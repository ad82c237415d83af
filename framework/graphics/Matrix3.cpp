/*
 * Fills, multiplies and applies 3x3 float matrices to column vectors, so a product transforms by
 * the right-hand matrix first and the left-hand one second.
 */
#include "Matrix3.h"

namespace Tesk
{

void Matrix3::ZeroMatrix()
{
    for (auto& row : m)
        for (float& entry : row)
            entry = 0.0f;
}

void Matrix3::LoadIdentity()
{
    ZeroMatrix();
    m[0][0] = 1.0f;
    m[1][1] = 1.0f;
    m[2][2] = 1.0f;
}

Matrix3 Matrix3::Multiply(const Matrix3& other) const
{
    Matrix3 result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Each partial sum is rounded to float, in this order.
            float sum = m[r][0] * other.m[0][c];
            sum = sum + m[r][1] * other.m[1][c];
            sum = sum + m[r][2] * other.m[2][c];
            result.m[r][c] = sum;
        }
    }
    return result;
}

// Multiply builds its result in a separate matrix, so multiplying a matrix by itself reads
// unchanged entries until the assignment.
Matrix3& Matrix3::operator*=(const Matrix3& other)
{
    *this = Multiply(other);
    return *this;
}

// Takes the third coordinate as 1 and leaves the bottom row unread, so there is no perspective
// divide.
Vector2 Matrix3::TransformPoint(const Vector2& point) const
{
    return Vector2(m[0][0] * point.mX + m[0][1] * point.mY + m[0][2],
                   m[1][0] * point.mX + m[1][1] * point.mY + m[1][2]);
}

Vector3 Matrix3::TransformVector(const Vector3& vector) const
{
    return Vector3(m[0][0] * vector.mX + m[0][1] * vector.mY + m[0][2] * vector.mZ,
                   m[1][0] * vector.mX + m[1][1] * vector.mY + m[1][2] * vector.mZ,
                   m[2][0] * vector.mX + m[2][1] * vector.mY + m[2][2] * vector.mZ);
}

} // namespace Tesk
