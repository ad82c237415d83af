/*
 * Intersects two rectangles through their edges.
 */
#include "Rect.h"

#include <algorithm>

namespace Tesk
{

Rect Rect::Intersection(const Rect& other) const
{
    const int left = std::max(mX, other.mX);
    const int top = std::max(mY, other.mY);
    const int right = std::min(mX + mWidth, other.mX + other.mWidth);
    const int bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    // Touching rectangles keep their place: (0, 0, 4, 4) and (4, 0, 4, 4) give (4, 0, 0, 4).
    if (right - left < 0 || bottom - top < 0)
        return Rect(0, 0, 0, 0);
    return Rect(left, top, right - left, bottom - top);
}

} // namespace Tesk
