/*
 * Computes the overlap of two rectangles.
 */
#include "DoubleRect.h"

#include <algorithm>

namespace Tesk
{

DoubleRect DoubleRect::Intersection(const DoubleRect& other) const
{
    const double left = std::max(mX, other.mX);
    const double top = std::max(mY, other.mY);
    const double right = std::min(mX + mWidth, other.mX + other.mWidth);
    const double bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    // Touching edges still count: (0, 0, 10, 10) and (10, 0, 5, 5) give (10, 0, 0, 5).
    if (right - left < 0.0 || bottom - top < 0.0)
        return DoubleRect();
    return DoubleRect(left, top, right - left, bottom - top);
}

} // namespace Tesk
