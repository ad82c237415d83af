#include "AspectRatio.h"

#include <cstdint>

namespace Tesk
{

void AspectRatio::Set(int numerator, int denominator)
{
    // A zero denominator has no ratio; storing 1 : 1 keeps every later division safe.
    if (denominator == 0)
    {
        mNumerator = 1;
        mDenominator = 1;
        return;
    }
    // 64-bit so that the most negative int cannot overflow the remainder or the division.
    std::int64_t a = numerator;
    std::int64_t b = denominator;
    while (b != 0)
    {
        const std::int64_t r = a % b;
        a = b;
        b = r;
    }
    mNumerator = static_cast<int>(numerator / a);
    mDenominator = static_cast<int>(denominator / a);
}

bool AspectRatio::IsNarrowerThan(const AspectRatio& other) const
{
    if (mDenominator == 0 || other.mDenominator == 0)
        return false;
    const std::int64_t num = mNumerator;
    const std::int64_t den = mDenominator;
    const std::int64_t otherNum = other.mNumerator;
    const std::int64_t otherDen = other.mDenominator;
    if (num * otherDen / den < otherNum)
        return true;
    return num < otherNum * den / otherDen;
}

int operator*(int value, const AspectRatio& ratio)
{
    if (ratio.mDenominator == 0)
        return value;
    return static_cast<int>(static_cast<std::int64_t>(value) * ratio.mNumerator / ratio.mDenominator);
}

} // namespace Tesk
