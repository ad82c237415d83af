/*
 * Holds an integer position, (0, 0) by default, compared by value.
 */
#pragma once

namespace Tesk
{

class Point
{
public:
    int mX = 0;
    int mY = 0;

    constexpr Point() = default;
    constexpr Point(int x, int y) : mX(x), mY(y) {}
    bool operator==(const Point& other) const = default;
};

} // namespace Tesk
