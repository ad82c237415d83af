#pragma once

#include "Matrix3.h"

namespace Tesk
{

// Each building operation applies after what the matrix already holds.
class Transform2D : public Matrix3
{
public:
    Transform2D();
    explicit Transform2D(bool loadIdentity);

    void Translate(float tx, float ty);
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
};

} // namespace Tesk
