#pragma once

#include "DoubleRect.h"
#include "StretchRowForms.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tesk
{

class StretchHorizontalPass;
class StretchWindowRows;

// The filtered stretch when the destination has no more rows than the source rectangle. Each
// destination row adds its source rows with their vertical weights into 16-bit sums (the
// weights of one row total at most 256), then filters those sums across with 32-bit
// multiply-adds. Every sum is an exact integer, so the order of the passes does not change it.
class StretchShrink
{
public:
    // s: the source rectangle; the window starts at source row sy0 and has nh rows; J rows out.
    // forms: the row forms of a level this run has (ActiveStretchRowForms(), or another that a
    // check compares); all give the same pixels.
    StretchShrink(const StretchHorizontalPass& horizontal, const DoubleRect& s, int sy0, int nh, int J,
                  const StretchRowForms& forms);

    // Blends the J rows into dst (row pitch in pixels).
    void Run(StretchWindowRows& rows, std::uint32_t* dst, std::ptrdiff_t pitch) const;

private:
    int mI, mJ, mNw;
    const StretchRowForms& mForms;
    int mBlocks = 0, mPairs = 0;
    // Nonzero when every cell reads its own column pair with this weight on both columns and every
    // destination row at most two source rows: the exact halving, filtered without tables.
    int mHalfWeight = 0;
    std::vector<std::int64_t> mOffsets;
    std::vector<std::int16_t> mWeights;
    std::vector<std::int32_t> mCorrections;
    // Destination row r takes the source rows mRowSource[k] with weight mRowWeight[k] for k in
    // mRowStart[r] .. mRowStart[r + 1] - 1.
    std::vector<int> mRowStart, mRowSource, mRowWeight;

    void BuildRows(const DoubleRect& s, int sy0, int nh);
    int HalfWeight(const StretchHorizontalPass& horizontal) const;
    void BuildTaps(const StretchHorizontalPass& horizontal);
    void RunHalves(StretchWindowRows& rows, std::uint32_t* dst, std::ptrdiff_t pitch) const;
};

} // namespace Tesk
