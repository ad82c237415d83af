#include "DeviceLineWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

// Below this size every coordinate, step offset and product is exact to far better than kEdge.
constexpr double kSmall = 1 << 20;
// How near a pixel edge the stepped coordinate may come before the division decides its rounding.
constexpr double kEdge = 1.0 / (1 << 20);

} // namespace

DeviceLineWalk::DeviceLineWalk(const TriVertex& a, const TriVertex& b, const Rect& clip, bool withT)
    : mWithT(withT)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    mAlongX = std::fabs(dx) >= std::fabs(dy);
    mStart = mAlongX ? a.x : a.y;
    mLength = mAlongX ? dx : dy;
    if (mLength == 0.0 || !std::isfinite(mLength) || !std::isfinite(mStart))
        return;
    mMinorStart = mAlongX ? a.y : a.x;
    mMinorDelta = mAlongX ? dy : dx;
    mStep = mLength > 0 ? 1.0 : -1.0;
    mSpan = std::fabs(mLength);
    const double first = mLength > 0 ? std::ceil(mStart) : std::floor(mStart);
    const double low = mAlongX ? clip.mX : clip.mY;
    const double high = low + (mAlongX ? clip.mWidth : clip.mHeight);
    // The steps before the clip draw nothing: the walk starts at its near edge.
    mMajor = mStep > 0 ? std::max(first, low) : std::min(first, high - 1);
    mMajorLow = low;
    mMajorHigh = high;
    mMinorLow = mAlongX ? clip.mY : clip.mX;
    mMinorHigh = mMinorLow + (mAlongX ? clip.mHeight : clip.mWidth);
    mStepped = std::fabs(a.x) < kSmall && std::fabs(a.y) < kSmall && std::fabs(b.x) < kSmall &&
               std::fabs(b.y) < kSmall;
    mSlope = mMinorDelta / mLength;
    mDone = false;
}

int DeviceLineWalk::Next(DeviceLinePixel* out, int capacity)
{
    int n = 0;
    while (!mDone && n < capacity)
    {
        const double major = mMajor;
        if ((mStep > 0 ? major >= mMajorHigh : major < mMajorLow) || !(std::fabs(major - mStart) < mSpan))
        {
            mDone = true;
            break;
        }
        mMajor += mStep;
        const double offset = major - mStart;
        double minor = 0;
        bool divide = !mStepped || mWithT;
        if (!divide)
        {
            // Small enough to round down through a whole number without a call.
            const double v = mMinorStart + 0.5 + offset * mSlope;
            const auto whole = static_cast<std::int64_t>(v);
            minor = static_cast<double>(v < static_cast<double>(whole) ? whole - 1 : whole);
            divide = v - minor < kEdge || v - minor > 1 - kEdge;
        }
        double t = 0;
        if (divide)
        {
            t = offset / mLength;
            minor = std::floor(mMinorStart + t * mMinorDelta + 0.5);
        }
        if (!(minor >= mMinorLow && minor < mMinorHigh))
            continue;
        const int m = static_cast<int>(major);
        const int other = static_cast<int>(minor);
        out[n++] = DeviceLinePixel{mAlongX ? m : other, mAlongX ? other : m, t};
    }
    return n;
}

} // namespace Tesk
