#pragma once

namespace Tesk
{

// Covers mX <= px < mX + mWidth and mY <= py < mY + mHeight.
class Rect
{
public:
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;

    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    Rect Intersection(const Rect& other) const;
    void Offset(int dx, int dy)
    {
        mX += dx;
        mY += dy;
    }
    bool operator==(const Rect& other) const = default;
};

} // namespace Tesk
