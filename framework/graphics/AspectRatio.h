#pragma once

namespace Tesk
{

// A width : height ratio kept reduced by the greatest common divisor.
class AspectRatio
{
public:
    int mNumerator = 1;
    int mDenominator = 1;

    AspectRatio() = default;
    AspectRatio(int numerator, int denominator) { Set(numerator, denominator); }

    void Set(int numerator, int denominator);
    bool IsNarrowerThan(const AspectRatio& other) const;
};

int operator*(int value, const AspectRatio& ratio);

} // namespace Tesk
