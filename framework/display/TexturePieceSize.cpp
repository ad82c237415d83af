#include "TexturePieceSize.h"

#include "D3DInterface.h"

#include <algorithm>
#include <mutex>

namespace Tesk
{

namespace
{

constexpr int kTableSize = 1024;
int gTexturePieceTable[kTableSize];

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// A size rounds up to a power of two when that wastes at most 64 pixels; otherwise it is cut into
// power-of-two pieces whose remainder is small (at most 63) or itself a power of two.
void BuildTable()
{
    int p = 1;
    for (int i = 0; i < kTableSize; ++i)
    {
        while (i > p)
            p <<= 1;
        if (p - i < 65)
        {
            gTexturePieceTable[i] = p;
            continue;
        }
        int d = p / 2;
        while (i % d > 63 && !IsPowerOfTwo(i % d))
            d /= 2;
        gTexturePieceTable[i] = d;
    }
}

int RoundSide(int side, int maximum, bool powerOfTwo)
{
    if (side >= maximum)
        return maximum;
    if (powerOfTwo)
        return NextPowerOfTwo(side);
    return gTexturePieceTable[std::clamp(side, 0, kTableSize - 1)];
}

} // namespace

void GetTexturePieceSize(int* width, int* height, bool exact, bool roundUp, int flags)
{
    if ((flags & 2) != 0)
    {
        *width = 64;
        *height = 64;
        return;
    }
    static std::once_flag built;
    std::call_once(built, BuildTable);
    if (roundUp)
    {
        const bool powerOfTwo = exact || (flags & 1) != 0;
        *width = RoundSide(*width, gMaxTextureWidth, powerOfTwo);
        *height = RoundSide(*height, gMaxTextureHeight, powerOfTwo);
    }
    *width = std::max(*width, gMinTextureWidth);
    *height = std::max(*height, gMinTextureHeight);
    int& shorter = *width < *height ? *width : *height;
    const int longer = std::max(*width, *height);
    while (static_cast<long long>(shorter) * gMaxTextureAspectRatio < longer)
        shorter *= 2;
}

} // namespace Tesk
