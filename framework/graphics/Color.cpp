/*
 * Converts colours between four int components and byte or packed pixel forms, and gives indexed
 * access in the order red, green, blue, alpha. Components are kept unclamped, so range matters
 * only on the way out, where the two writers treat it differently.
 */
#include "Color.h"

namespace Tesk
{

namespace
{
// Out-of-range writable indexing lands here, never outside a colour.
int gColorScratch = 0;
} // namespace

Color::Color(const unsigned char* bgra) : mRed(bgra[2]), mGreen(bgra[1]), mBlue(bgra[0]), mAlpha(bgra[3]) {}

Color::Color(const int rgb[3]) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]), mAlpha(255) {}

Color Color::FromRGBBytes(const unsigned char* rgb)
{
    return Color(rgb[0], rgb[1], rgb[2], 255);
}

// An index outside 0..3 reads as 0.
int Color::operator[](int index) const
{
    switch (index)
    {
    case 0:
        return mRed;
    case 1:
        return mGreen;
    case 2:
        return mBlue;
    case 3:
        return mAlpha;
    default:
        return 0;
    }
}

// Non-const colours take this overload even for plain reads, so a bad index yields the shared
// scratch value there.
int& Color::operator[](int index)
{
    switch (index)
    {
    case 0:
        return mRed;
    case 1:
        return mGreen;
    case 2:
        return mBlue;
    case 3:
        return mAlpha;
    default:
        return gColorScratch;
    }
}

// Green 256, for instance, becomes 0x10000, the lowest bit of red.
std::uint32_t Color::ToARGB() const
{
    // No masking: a component outside 0-255 spills into its neighbours.
    return (static_cast<std::uint32_t>(mAlpha) << 24) | (static_cast<std::uint32_t>(mRed) << 16) |
           (static_cast<std::uint32_t>(mGreen) << 8) | static_cast<std::uint32_t>(mBlue);
}

// Each cast keeps the low eight bits, so 256 is written as 0 and -1 as 255, with no effect on
// neighbours. Needs room for four bytes and returns the same pointer, not advanced.
unsigned char* Color::ToBGRA(unsigned char* out) const
{
    out[0] = static_cast<unsigned char>(mBlue);
    out[1] = static_cast<unsigned char>(mGreen);
    out[2] = static_cast<unsigned char>(mRed);
    out[3] = static_cast<unsigned char>(mAlpha);
    return out;
}

} // namespace Tesk
