#include "StretchShrink.h"

#include "StretchHorizontalPass.h"
#include "StretchWindowRows.h"

#include <algorithm>
#include <climits>

namespace Tesk
{

StretchShrink::StretchShrink(const StretchHorizontalPass& horizontal, const DoubleRect& s, int sy0, int nh,
                             int J, const StretchRowForms& forms)
    : mI(horizontal.Cells()), mJ(J), mNw(horizontal.Columns()), mForms(forms)
{
    BuildRows(s, sy0, nh);
    if (forms.shrinkHalves != nullptr)
        mHalfWeight = HalfWeight(horizontal);
    if (mHalfWeight == 0)
        BuildTaps(horizontal);
}

int StretchShrink::HalfWeight(const StretchHorizontalPass& horizontal) const
{
    if (2 * mI > mNw)
        return 0;
    for (int r = 1; r <= mJ; ++r)
        if (mRowStart[r + 1] - mRowStart[r] > 2)
            return 0;
    // Each cell 1 .. I can take at most its two columns 2c - 2 and 2c - 1 (one contribution each),
    // so 2 * I contributions of one weight mean every cell has both.
    int weight = -1, count = 0;
    bool pairs = true;
    horizontal.ForEachWeight([&](int cell, int column, int w) {
        if (w == 0 || cell < 1 || cell > mI)
            return;
        if (weight < 0)
            weight = w;
        pairs = pairs && column / 2 == cell - 1 && w == weight;
        ++count;
    });
    return pairs && count == 2 * mI ? weight : 0;
}

void StretchShrink::BuildTaps(const StretchHorizontalPass& horizontal)
{
    // The columns that reach each cell 1 .. I span whole pairs from first / 2 to last / 2. Runs of
    // one cell are gathered in registers before they are merged into the tables.
    std::vector<int> first(mI + 1, INT_MAX), last(mI + 1, -1), total(mI + 1, 0);
    int cur = -1, lo = 0, hi = 0, sum = 0;
    auto merge = [&] {
        if (cur < 0)
            return;
        first[cur] = std::min(first[cur], lo);
        last[cur] = std::max(last[cur], hi);
        total[cur] += sum;
    };
    horizontal.ForEachWeight([&](int cell, int column, int weight) {
        if (weight == 0 || cell < 1 || cell > mI)
            return;
        if (cell != cur)
        {
            merge();
            cur = cell;
            lo = hi = column;
            sum = weight;
            return;
        }
        lo = std::min(lo, column);
        hi = std::max(hi, column);
        sum += weight;
    });
    merge();
    for (int c = 1; c <= mI; ++c)
    {
        if (last[c] < 0)
            first[c] = 0;
        else
            mPairs = std::max(mPairs, last[c] / 2 - first[c] / 2 + 1);
    }
    if (mPairs == 0)
        return;
    mBlocks = (mI + 7) / 8;
    const std::size_t taps = static_cast<std::size_t>(mBlocks) * 4 * mPairs * 2;
    mOffsets.assign(taps, 0);
    mWeights.assign(taps * 8, 0);
    // Cells past I in the last block keep weight 0 and correction 0: they leave pixels alone.
    mCorrections.assign(static_cast<std::size_t>(mBlocks) * 4 * 2 * 4, 0);
    // Cell c is number q = (c - 1) % 8 of block (c - 1) / 8, in slot q % 4 and half q / 4.
    auto place = [](int c, std::size_t& slotIndex, int& half) {
        const int j = c - 1, q = j % 8;
        slotIndex = static_cast<std::size_t>(j / 8) * 4 + (q & 3);
        half = q >> 2;
    };
    // The weights of the even and odd column of pair k of cell c, at ((c - 1) * pairs + k) * 2.
    std::vector<int> pairWeights(static_cast<std::size_t>(mI) * mPairs * 2, 0);
    horizontal.ForEachWeight([&](int cell, int column, int weight) {
        if (weight != 0 && cell >= 1 && cell <= mI)
            pairWeights[(static_cast<std::size_t>(cell - 1) * mPairs + column / 2 - first[cell] / 2) * 2 +
                        (column & 1)] += weight;
    });
    for (int c = 1; c <= mI; ++c)
    {
        std::size_t slotIndex;
        int half;
        place(c, slotIndex, half);
        const int firstPair = first[c] / 2, own = last[c] < 0 ? 0 : last[c] / 2 - firstPair + 1;
        for (int k = 0; k < mPairs; ++k)
        {
            const std::size_t tap = (slotIndex * mPairs + k) * 2 + half;
            // Pairs past the cell's own have weight 0; they repeat its first pair to stay in the row.
            mOffsets[tap] = (static_cast<std::int64_t>(firstPair) + (k < own ? k : 0)) * 8;
            const int* w = &pairWeights[(static_cast<std::size_t>(c - 1) * mPairs + k) * 2];
            for (int ch = 0; ch < 4; ++ch)
            {
                mWeights[tap * 8 + ch * 2] = static_cast<std::int16_t>(w[0]);
                mWeights[tap * 8 + ch * 2 + 1] = static_cast<std::int16_t>(w[1]);
            }
        }
        std::fill_n(&mCorrections[(slotIndex * 2 + half) * 4], 4, -StretchTaps::kBias * total[c]);
    }
}

void StretchShrink::BuildRows(const DoubleRect& s, int sy0, int nh)
{
    // Source row i covers u .. u + h in destination rows counted from 1, and gives its area to
    // rows a and b = a + 1 when it straddles them.
    const double h = mJ / s.mHeight;
    struct Share
    {
        int a, wa, wb;
    };
    std::vector<Share> shares(nh);
    for (int i = 0; i < nh; ++i)
    {
        // sy0 - s.mY > -1 and h <= 1 keep u above 0, where truncation is the floor.
        const double u = (h * (sy0 - s.mY) + 1) + h * i;
        const int a = static_cast<int>(u), b = static_cast<int>(u + h);
        if (a == b)
            shares[i] = {a, static_cast<int>(h * 256), 0};
        else
            shares[i] = {a, static_cast<int>((b - u) * 256), static_cast<int>((h + u - b) * 256)};
    }
    auto each = [&](auto&& add) {
        for (int i = 0; i < nh; ++i)
        {
            const Share& x = shares[i];
            if (x.wa != 0 && x.a >= 1 && x.a <= mJ)
                add(x.a, i, x.wa);
            if (x.wb != 0 && x.a + 1 >= 1 && x.a + 1 <= mJ)
                add(x.a + 1, i, x.wb);
        }
    };
    // Counted and filled in runs of one destination row, kept in registers.
    mRowStart.assign(mJ + 2, 0);
    int cur = -1, run = 0;
    each([&](int row, int, int) {
        if (row != cur)
        {
            if (cur >= 0)
                mRowStart[cur + 1] += run;
            cur = row;
            run = 0;
        }
        ++run;
    });
    if (cur >= 0)
        mRowStart[cur + 1] += run;
    for (int r = 1; r <= mJ + 1; ++r)
        mRowStart[r] += mRowStart[r - 1];
    mRowSource.resize(mRowStart[mJ + 1]);
    mRowWeight.resize(mRowStart[mJ + 1]);
    std::vector<int> next(mRowStart.begin(), mRowStart.end() - 1);
    cur = -1;
    int at = 0;
    each([&](int row, int i, int weight) {
        if (row != cur)
        {
            if (cur >= 0)
                next[cur] = at;
            cur = row;
            at = next[row];
        }
        mRowSource[at] = i;
        mRowWeight[at++] = weight;
    });
}

void StretchShrink::Run(StretchWindowRows& rows, std::uint32_t* dst, std::ptrdiff_t pitch) const
{
    if (mHalfWeight != 0)
    {
        RunHalves(rows, dst, pitch);
        return;
    }
    if (mPairs == 0)
        return;
    const auto addRows = mForms.addRows;
    const auto shrinkColumns = mForms.shrinkColumns;
    StretchTaps taps;
    taps.blocks = mBlocks;
    taps.pairs = mPairs;
    taps.offsets = mOffsets.data();
    taps.weights = mWeights.data();
    taps.corrections = mCorrections.data();
    // The row forms take eight columns a step; the last few go through zero-padded copies.
    const int body = mNw & ~7, tail = mNw - body;
    std::vector<std::int16_t> sums((static_cast<std::size_t>(body) + (tail > 0 ? 8 : 0)) * 4);
    std::uint32_t tail0[8], tail1[8];
    for (int r = 1; r <= mJ; ++r)
    {
        const int begin = mRowStart[r], end = mRowStart[r + 1];
        if (begin == end)
            continue;
        std::uint32_t* out = dst + (r - 1) * pitch;
        for (int k = begin; k < end; k += 2)
        {
            const std::uint32_t* row0 = rows.Row(mRowSource[k]);
            const std::uint32_t* row1 = k + 1 < end ? rows.Row(mRowSource[k + 1]) : nullptr;
            const int w0 = mRowWeight[k], w1 = row1 != nullptr ? mRowWeight[k + 1] : 0;
            addRows(row0, w0, row1, w1, body, sums.data(), k == begin);
            if (tail == 0)
                continue;
            std::fill(tail0, tail0 + 8, 0);
            std::copy(row0 + body, row0 + mNw, tail0);
            if (row1 != nullptr)
            {
                std::fill(tail1, tail1 + 8, 0);
                std::copy(row1 + body, row1 + mNw, tail1);
            }
            addRows(tail0, w0, row1 != nullptr ? tail1 : nullptr, w1, 8,
                    sums.data() + static_cast<std::ptrdiff_t>(body) * 4, k == begin);
        }
        shrinkColumns(sums.data(), taps, out, mI);
    }
}

void StretchShrink::RunHalves(StretchWindowRows& rows, std::uint32_t* dst, std::ptrdiff_t pitch) const
{
    for (int r = 1; r <= mJ; ++r)
    {
        const int begin = mRowStart[r], end = mRowStart[r + 1];
        if (begin == end)
            continue;
        const std::uint32_t* row0 = rows.Row(mRowSource[begin]);
        const bool two = end - begin == 2;
        mForms.shrinkHalves(row0, mRowWeight[begin], two ? rows.Row(mRowSource[begin + 1]) : nullptr,
                            two ? mRowWeight[begin + 1] : 0, mHalfWeight, dst + (r - 1) * pitch, mI);
    }
}

} // namespace Tesk
