#pragma once
// The normal-mode blit formulas written out one channel at a time: independent references for
// the packed and vectorised forms (tests and fuzz targets).

#include "Color.h"

#include <cstdint>

namespace TeskTest
{

using Word = std::uint32_t;

inline Word Ch(Word p, int shift)
{
    return (p >> shift) & 0xFF;
}

inline Word RefP(Word s, Word d, Word w)
{
    const Word r = (Ch(d, 16) * (256 - w) + Ch(s, 16) * w) / 256;
    const Word g = (Ch(d, 8) * (256 - w) + Ch(s, 8) * w) / 256;
    const Word b = Ch(d, 0) * (256 - w) / 256 + Ch(s, 0) * w / 256;
    return r << 16 | g << 8 | b;
}

inline void RefRule(Word da, Word m, Word& oa, Word& w)
{
    oa = da + ((255 - da) * m) / 255;
    w = (255 * m) / oa;
}

// One pixel of a normal-mode blit with colour c; opaqueDest picks the opaque-destination path.
inline Word RefNormal(Word s, Word d, const Tesk::Color& c, bool opaqueDest)
{
    const Word sa = s >> 24;
    const bool untinted = c == Tesk::Color::White;
    if (untinted && opaqueDest)
    {
        if (sa == 255)
            return s;
        if (sa == 0)
            return d;
        return RefP(s, d, sa) | 0xFF000000;
    }
    const Word m = untinted ? sa : sa * static_cast<Word>(c.mAlpha) / 255;
    if (m == 0)
        return d;
    Word oa, w;
    RefRule(d >> 24, m, oa, w);
    if (untinted)
        return RefP(s, d, w) | oa << 24;
    if (c.mRed == c.mGreen && c.mGreen == c.mBlue)
    {
        const Word k = static_cast<Word>(c.mRed);
        const Word r = ((Ch(s, 16) * k / 256) * w + Ch(d, 16) * (256 - w)) / 256;
        const Word g = (Ch(s, 8) * w * k / 256 + Ch(d, 8) * (256 - w)) / 256;
        const Word b = (Ch(s, 0) * k / 256) * w / 256 + Ch(d, 0) * (256 - w) / 256;
        return oa << 24 | r << 16 | g << 8 | b;
    }
    const Word r = (Ch(s, 16) * w * static_cast<Word>(c.mRed) + Ch(d, 16) * (256 - w) * 256) / 65536;
    const Word g = (Ch(s, 8) * w * static_cast<Word>(c.mGreen) / 256 + Ch(d, 8) * (256 - w)) / 256;
    const Word b = Ch(s, 0) * w * static_cast<Word>(c.mBlue) / 65536 + Ch(d, 0) * (256 - w) / 256;
    return oa << 24 | r << 16 | g << 8 | b;
}

} // namespace TeskTest
