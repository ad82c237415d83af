#include "StretchHorizontalPass.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// Blue, green, red and alpha in four 16-bit lanes of one word (their sums stay below 1 << 16).
constexpr std::uint64_t kLanes16 = 0x00FF00FF00FF00FFull;
constexpr std::uint64_t kLanes32 = 0x0000FFFF0000FFFFull;

inline std::uint64_t Expand(std::uint32_t p)
{
    std::uint64_t x = p;
    x = (x | (x << 16)) & kLanes32;
    return (x | (x << 8)) & kLanes16;
}

} // namespace

StretchHorizontalPass::StretchHorizontalPass(const DoubleRect& s, int sx0, int nw, int I)
    : mI(I), mNw(nw), mShrink(I <= s.mWidth)
{
    if (mShrink)
    {
        const double h = I / s.mWidth;
        mCell.resize(nw);
        mWeightA.resize(nw);
        mWeightB.resize(nw);
        for (int i = 0; i < nw; ++i)
        {
            const double l = h * (sx0 - s.mX) + 1 + h * i;
            const int a = static_cast<int>(l), b = static_cast<int>(l + h);
            mCell[i] = a;
            if (a == b)
            {
                mWeightA[i] = static_cast<std::uint64_t>(h * 257);
                mWeightB[i] = 0;
            }
            else
            {
                mWeightA[i] = static_cast<std::uint64_t>((b - l) * 257);
                mWeightB[i] = static_cast<std::uint64_t>((h + l - b) * 257);
            }
        }
        return;
    }
    const double f = I == 1 ? s.mWidth : (s.mWidth - 1) / (I - 1);
    mFirst.resize(I);
    mSecond.resize(I);
    mWeightA.resize(I);
    for (int j = 0; j < I; ++j)
    {
        // The floor, not truncation: a step below 1 can place t before 0, where truncation
        // would give weights above 257.
        const double t = s.mX + f * j;
        const int it = static_cast<int>(std::floor(t));
        mWeightA[j] = static_cast<std::uint64_t>((1 - (t - it)) * 257);
        mFirst[j] = std::clamp(it - sx0, 0, nw - 1);
        mSecond[j] = std::clamp(it + 1 - sx0, 0, nw - 1);
    }
    // Both samples of a cell are its first column and the next, or the first column twice (then
    // the next has weight 0). The AVX2 form reads both at once, so it takes the cells up to the
    // first whose next column would lie past the window.
    int reach = 0;
    while (reach < I && mFirst[reach] + 1 < nw)
        ++reach;
    const int groups = reach / 4;
    mPairStart.assign(mFirst.begin(), mFirst.begin() + groups * 4);
    mPairWeights.resize(static_cast<std::size_t>(groups) * 32);
    static constexpr int kOrder[4] = {0, 2, 1, 3};
    for (int g = 0; g < groups; ++g)
        for (int k = 0; k < 4; ++k)
        {
            const int j = g * 4 + kOrder[k];
            const int w = static_cast<int>(mWeightA[j]);
            const bool same = mSecond[j] == mFirst[j];
            std::int16_t* out = &mPairWeights[(static_cast<std::size_t>(g) * 4 + k) * 8];
            for (int c = 0; c < 4; ++c)
            {
                out[2 * c] = static_cast<std::int16_t>(same ? 257 : w);
                out[2 * c + 1] = static_cast<std::int16_t>(same ? 0 : 257 - w);
            }
        }
}

void StretchHorizontalPass::Run(const std::uint32_t* row, std::uint64_t* cells,
                                const StretchRowForms& forms) const
{
    if (mShrink)
        Shrink(row, cells);
    else
        Enlarge(row, cells, forms);
}

// The target cell only moves forward, by at most one per column, so two running sums in
// registers take every contribution. A source rectangle reaching far outside the image can
// place cells past the row; their sums are dropped.
void StretchHorizontalPass::Shrink(const std::uint32_t* row, std::uint64_t* cells) const
{
    std::fill(cells, cells + mI + 4, 0);
    if (mNw == 0)
        return;
    auto put = [&](int cell, std::uint64_t sum) {
        if (cell >= 0 && cell < mI + 4)
            cells[cell] = sum;
    };
    int cur = mCell[0];
    std::uint64_t here = 0, next = 0;
    for (int i = 0; i < mNw; ++i)
    {
        if (mCell[i] != cur)
        {
            put(cur, here);
            here = next;
            next = 0;
            cur = mCell[i];
        }
        const std::uint64_t e = Expand(row[i]);
        here += mWeightA[i] * e;
        next += mWeightB[i] * e;
    }
    put(cur, here);
    put(cur + 1, next);
}

void StretchHorizontalPass::Enlarge(const std::uint32_t* row, std::uint64_t* cells,
                                    const StretchRowForms& forms) const
{
    cells[0] = 0;
    std::fill(cells + mI + 1, cells + mI + 4, 0);
    cells += 1;
    int j = 0;
    if (forms.enlargeColumns != nullptr)
        j = forms.enlargeColumns(row, mPairStart.data(), mPairWeights.data(),
                                 static_cast<int>(mPairStart.size()), cells);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(257);
    for (; j + 2 <= mI; j += 2)
    {
        const __m128i p =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[mFirst[j]])),
                                                 _mm_cvtsi32_si128(static_cast<int>(row[mFirst[j + 1]]))),
                              zero);
        const __m128i q =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[mSecond[j]])),
                                                 _mm_cvtsi32_si128(static_cast<int>(row[mSecond[j + 1]]))),
                              zero);
        const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(mWeightA[j])),
                                             _mm_set1_epi16(static_cast<short>(mWeightA[j + 1])));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, w), _mm_mullo_epi16(q, _mm_sub_epi16(full, w)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + j), sum);
    }
    for (; j < mI; ++j)
        cells[j] = mWeightA[j] * Expand(row[mFirst[j]]) + (257 - mWeightA[j]) * Expand(row[mSecond[j]]);
}

} // namespace Tesk
