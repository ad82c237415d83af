/*
 * Evaluates a small B-spline as a sum of control points weighted by recursive basis functions.
 * Init checks the shape, copies the points and builds the knots; Evaluate stretches t from 0..1 to
 * the knot range and sums through BSplinePoint.
 */
#include "BSplineCurve.h"

namespace Tesk
{

void BSplineKnots(std::int32_t* knots, int n, int k)
{
    // Writes n + k + 1 knots: n = 3, k = 3 gives 0 0 0 1 2 2 2, while n = 3, k = 4 gives four 0s
    // and four 1s, the full kMaxKnots.
    for (int i = 0; i <= n + k; ++i)
    {
        if (i < k)
            knots[i] = 0;
        else if (i <= n)
            knots[i] = i - k + 1;
        else
            knots[i] = n - k + 2;
    }
}

float BSplineBasis(int i, int k, const std::int32_t* knots, float t)
{
    // Half-open, so that neighbouring spans do not both count. At the last knot every weight is
    // therefore 0, which is why Evaluate answers t >= 1 itself.
    if (k == 1)
        return knots[i] <= t && t < knots[i + 1] ? 1.0f : 0.0f;
    float value = 0;
    // Repeated knots give a span of 0, whose term is left out instead of dividing by zero.
    int left = knots[i + k - 1] - knots[i];
    if (left != 0)
        value += (t - knots[i]) / left * BSplineBasis(i, k - 1, knots, t);
    int right = knots[i + k] - knots[i + 1];
    if (right != 0)
        value += (knots[i + k] - t) / right * BSplineBasis(i + 1, k - 1, knots, t);
    return value;
}

void BSplinePoint(const float (*points)[2], int n, int k, const std::int32_t* knots, float t, float* out)
{
    out[0] = 0;
    out[1] = 0;
    for (int i = 0; i <= n; ++i)
    {
        float b = BSplineBasis(i, k, knots, t);
        out[0] += b * points[i][0];
        out[1] += b * points[i][1];
    }
}

void BSplineCurve::Init(int lastIndex, int order, const float* points)
{
    // Cleared first, so that a rejected shape also disables a curve that was ready before.
    mReady = 0;
    if (lastIndex < 1 || lastIndex >= kMaxPoints || order < 1 || order > lastIndex + 1)
        return;
    mOrder = order;
    mLastIndex = lastIndex;
    for (int i = 0; i <= lastIndex; ++i)
    {
        mPoints[i][0] = points[2 * i];
        mPoints[i][1] = points[2 * i + 1];
    }
    BSplineKnots(mKnots, lastIndex, order);
    mReady = 1;
}

void BSplineCurve::Evaluate(float t, float* out) const
{
    if (!mReady)
    {
        out[0] = 0;
        out[1] = 0;
        return;
    }
    if (t >= 1)
    {
        out[0] = mPoints[mLastIndex][0];
        out[1] = mPoints[mLastIndex][1];
        return;
    }
    BSplinePoint(mPoints, mLastIndex, mOrder, mKnots, t * (mLastIndex - mOrder + 2), out);
}

} // namespace Tesk
