#pragma once

#include "TransformedBlitSource.h"

#include <cstdint>
#include <vector>

namespace Tesk
{

// Rows of a source window (nw pixels from column sx0, rows counted from sy0) as ARGB words, read
// in place when the source has them. A palettised source is converted into one of two scratch
// rows, the one used longer ago, so the last two rows asked for stay valid together.
class StretchWindowRows
{
public:
    StretchWindowRows(const TransformedBlitSource& px, int sx0, int sy0, int nw);

    const std::uint32_t* Row(int y);

private:
    const TransformedBlitSource& mPx;
    int mX, mY, mNw;
    std::vector<std::uint32_t> mScratch;
    int mHeld[2] = {-1, -1};
    int mNewest = 0;
};

} // namespace Tesk
