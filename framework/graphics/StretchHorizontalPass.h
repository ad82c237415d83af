#pragma once

#include "DoubleRect.h"
#include "StretchRowForms.h"

#include <cstdint>
#include <vector>

namespace Tesk
{

// The horizontal weights of a filtered stretch of the source window (sx0, nw columns) onto I
// destination columns, cell 1 being destination column 0 and the others margin. Shrinking
// spreads each source column's area over one or two cells; enlarging interpolates two
// neighbours, both kept inside the window.
class StretchHorizontalPass
{
public:
    StretchHorizontalPass(const DoubleRect& s, int sx0, int nw, int I);

    // Fills cells[0 .. I + 3] (blue, green, red, alpha in 16-bit lanes) from the nw pixels of row,
    // enlarging through the row forms of a level this run has.
    void Run(const std::uint32_t* row, std::uint64_t* cells, const StretchRowForms& forms) const;

    // Calls f(cell, column, weight) for every contribution of a window column to a cell.
    template <class F> void ForEachWeight(F&& f) const
    {
        if (mShrink)
        {
            for (int i = 0; i < mNw; ++i)
            {
                f(mCell[i], i, static_cast<int>(mWeightA[i]));
                f(mCell[i] + 1, i, static_cast<int>(mWeightB[i]));
            }
            return;
        }
        for (int j = 0; j < mI; ++j)
        {
            f(j + 1, mFirst[j], static_cast<int>(mWeightA[j]));
            f(j + 1, mSecond[j], 257 - static_cast<int>(mWeightA[j]));
        }
    }

    int Cells() const { return mI; }
    int Columns() const { return mNw; }

private:
    int mI, mNw;
    bool mShrink;
    std::vector<int> mCell, mFirst, mSecond;
    std::vector<std::uint64_t> mWeightA, mWeightB;
    // Enlarging in a wider form, for the leading cells it can take: each cell's first column and
    // the weights of it and the next (StretchRowForms::enlargeColumns).
    std::vector<std::int32_t> mPairStart;
    std::vector<std::int16_t> mPairWeights;

    void Shrink(const std::uint32_t* row, std::uint64_t* cells) const;
    void Enlarge(const std::uint32_t* row, std::uint64_t* cells, const StretchRowForms& forms) const;
};

} // namespace Tesk
