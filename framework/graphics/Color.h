#pragma once

#include <cstdint>

namespace Tesk
{

// An RGBA colour; components are stored as passed, nothing clamps them.
class Color
{
public:
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;

    static const Color White;
    static const Color Black;

    constexpr Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    // Packed 0xAARRGGBB; a six-digit value therefore has alpha 0.
    constexpr Color(int argb)
        : mRed((argb >> 16) & 0xFF), mGreen((argb >> 8) & 0xFF), mBlue(argb & 0xFF),
          mAlpha(static_cast<int>((static_cast<std::uint32_t>(argb) >> 24) & 0xFF))
    {
    }
    constexpr Color(int rgb, int alpha)
        : mRed((rgb >> 16) & 0xFF), mGreen((rgb >> 8) & 0xFF), mBlue(rgb & 0xFF), mAlpha(alpha)
    {
    }
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(int red, int green, int blue, int alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha)
    {
    }
    // The byte order of a 32-bit pixel in memory: blue, green, red, alpha.
    explicit Color(const unsigned char* bgra);
    explicit Color(const int rgb[3]);
    // Red, green, blue bytes with alpha 255; a named maker because it shares the
    // argument type of the BGRA constructor.
    static Color FromRGBBytes(const unsigned char* rgb);

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    int operator[](int index) const;
    int& operator[](int index);

    std::uint32_t ToARGB() const;
    unsigned char* ToBGRA(unsigned char* out) const;

    friend bool operator==(const Color& a, const Color& b)
    {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
    }
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};

} // namespace Tesk
