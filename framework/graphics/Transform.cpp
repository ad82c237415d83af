/*
 * Gathers translation, scale and rotation as plain numbers and builds the matrix from them only on
 * demand. Once an operation does not fit that form, MakeComplex folds the numbers into mMatrix,
 * and operations multiply it directly until Reset.
 */
#include "Transform.h"
#include "MathConstants.h"

namespace Tesk
{

Transform::Transform()
{
    Reset();
}

void Transform::Reset()
{
    mNeedCalcMatrix = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = 0.0f;
    mTransY1 = 0.0f;
    mTransX2 = 0.0f;
    mTransY2 = 0.0f;
    mScaleX = 1.0f;
    mScaleY = 1.0f;
    mRot = 0.0f;
}

void Transform::Translate(float tx, float ty)
{
    if (mComplex)
    {
        mMatrix.Translate(tx, ty);
        return;
    }
    mNeedCalcMatrix = true;
    // The second pair holds shifts made after a rotation or scale; CalcMatrix applies it last.
    if (mHaveRot || mHaveScale)
    {
        mTransX2 += tx;
        mTransY2 += ty;
    }
    else
    {
        mTransX1 += tx;
        mTransY1 += ty;
    }
}

void Transform::RotateRad(float angle)
{
    if (!mComplex && !mHaveScale)
    {
        mRot += angle;
        mHaveRot = true;
        mNeedCalcMatrix = true;
        return;
    }
    MakeComplex();
    mMatrix.RotateRad(angle);
}

void Transform::RotateDeg(float degrees)
{
    RotateRad(degrees * kPi / 180.0f);
}

void Transform::Scale(float sx, float sy)
{
    // A negative sx fits only when the total becomes exactly -1: a first Scale(-1, 1) stays
    // simple, Scale(-2, 1) goes to the matrix.
    const bool mirrorOnly = mScaleX * sx == -1.0f;
    if (!mComplex && !mHaveRot && mTransX1 == 0.0f && mTransY1 == 0.0f && sy >= 0.0f &&
        (sx >= 0.0f || mirrorOnly))
    {
        mScaleX *= sx;
        mScaleY *= sy;
        mHaveScale = true;
        mNeedCalcMatrix = true;
        return;
    }
    MakeComplex();
    mMatrix.Scale(sx, sy);
}

void Transform::MakeComplex()
{
    if (mComplex)
        return;
    mComplex = true;
    CalcMatrix();
}

void Transform::CalcMatrix()
{
    // While mComplex is set no operation raises this flag again, so the multiplied matrix is not
    // rebuilt from the stale numbers.
    if (!mNeedCalcMatrix)
        return;
    mNeedCalcMatrix = false;
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mTransX1;
    mMatrix.m[1][2] = mTransY1;
    if (mHaveScale)
    {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    }
    else if (mHaveRot)
    {
        mMatrix.RotateRad(mRot);
    }
    if (mTransX2 != 0.0f || mTransY2 != 0.0f)
        mMatrix.Translate(mTransX2, mTransY2);
}

const Transform2D& Transform::GetMatrix()
{
    CalcMatrix();
    return mMatrix;
}

} // namespace Tesk
