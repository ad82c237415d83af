#pragma once

#include <cstdint>

namespace Tesk
{

// A small clamped B-spline of up to four control points: the eased rotation of a tween (cubic)
// and the flight path of an object (quadratic).
class BSplineCurve
{
public:
    static constexpr int kMaxPoints = 4;
    static constexpr int kMaxKnots = 8;

    std::int32_t mKnots[kMaxKnots] = {};
    float mPoints[kMaxPoints][2] = {};
    std::int32_t mOrder = 0;
    std::int32_t mLastIndex = 0;
    std::uint8_t mReady = 0;

    // points holds lastIndex + 1 (x, y) pairs. A shape the knot table cannot hold (lastIndex
    // outside 1..3, order outside 1..lastIndex + 1) leaves the curve not ready.
    void Init(int lastIndex, int order, const float* points);
    // The point at t in 0..1; t >= 1 gives the last control point exactly. (0, 0) when not ready.
    void Evaluate(float t, float* out) const;
};

void BSplineKnots(std::int32_t* knots, int n, int k);
float BSplineBasis(int i, int k, const std::int32_t* knots, float t);
// The point at parameter t (0 .. n - k + 2) of the curve through points[0..n].
void BSplinePoint(const float (*points)[2], int n, int k, const std::int32_t* knots, float t, float* out);

} // namespace Tesk
