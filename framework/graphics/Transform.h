#pragma once

#include "Transform2D.h"

namespace Tesk
{

// Keeps translation, scale or rotation as separate numbers while it can, so drawing can
// choose a cheaper blit; builds the full matrix when asked or when the form no longer fits.
class Transform
{
public:
    Transform2D mMatrix;
    bool mNeedCalcMatrix;
    bool mComplex;
    bool mHaveRot;
    bool mHaveScale;
    float mTransX1;
    float mTransY1;
    float mTransX2;
    float mTransY2;
    float mScaleX;
    float mScaleY;
    float mRot;

    Transform();

    void Reset();
    void Translate(float tx, float ty);
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    void MakeComplex();
    void CalcMatrix();
    const Transform2D& GetMatrix();
};

} // namespace Tesk
