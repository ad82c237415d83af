#pragma once

namespace Tesk
{

// A rectangle in fractional pixels (the source side of stretched blits).
class DoubleRect
{
public:
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;

    constexpr DoubleRect() = default;
    constexpr DoubleRect(double x, double y, double width, double height)
        : mX(x), mY(y), mWidth(width), mHeight(height)
    {
    }

    DoubleRect Intersection(const DoubleRect& other) const;
    bool operator==(const DoubleRect& other) const = default;
};

} // namespace Tesk
