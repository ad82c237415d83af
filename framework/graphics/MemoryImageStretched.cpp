#include "BlitKernels.h"
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "StretchRowsAvx2.h"
#include "TransformedBlitSource.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Tesk
{

namespace
{

// Fractional source rectangles far outside any image are refused before int conversions.
bool Reasonable(const DoubleRect& r)
{
    constexpr double kLimit = 1 << 30;
    return std::fabs(r.mX) < kLimit && std::fabs(r.mY) < kLimit && r.mWidth > 0 && r.mWidth < kLimit &&
           r.mHeight > 0 && r.mHeight < kLimit;
}

bool Inside(const Rect& r, int width, int height)
{
    return r.mWidth > 0 && r.mHeight > 0 && r.mX >= 0 && r.mY >= 0 && r.mX <= width - r.mWidth &&
           r.mY <= height - r.mHeight;
}

// Cuts one axis of a stretch so that its source span lies inside 0 .. size, dropping the
// destination pixels that would have sampled outside; false when nothing is left.
bool ClipAxisToSource(double& sPos, double& sLen, int& dPos, int& dLen, int size)
{
    const double scale = sLen / dLen;
    if (sPos < 0)
    {
        const int skip = static_cast<int>(std::ceil(-sPos / scale));
        dPos += skip;
        dLen -= skip;
        sPos += skip * scale;
        sLen -= skip * scale;
    }
    if (sPos + sLen > size)
    {
        const int cut = static_cast<int>(std::ceil((sPos + sLen - size) / scale));
        dLen -= cut;
        sLen -= cut * scale;
    }
    return dLen > 0 && sLen > 0;
}

// Horizontal cells hold blue, green, red and alpha in four 16-bit lanes of one word (their
// sums stay below 1 << 16); vertical sums need 32 bits per channel.
constexpr std::uint64_t kLanes16 = 0x00FF00FF00FF00FFull;
constexpr std::uint64_t kLanes32 = 0x0000FFFF0000FFFFull;

inline std::uint64_t Expand(std::uint32_t p)
{
    std::uint64_t x = p;
    x = (x | (x << 16)) & kLanes32;
    return (x | (x << 8)) & kLanes16;
}

// One destination pixel from its channel values (0-255) and coverage o; o = 0 leaves it as it is.
inline void OutputPixel(std::uint32_t& d, std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t o)
{
    if (o == 0)
        return;
    const std::uint32_t keep = 256 - o;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = da + ((255 - da) * o) / 255;
    const std::uint32_t nr = ((((d >> 16) & 0xFF) * keep) >> 8) + ((r * o) >> 8);
    const std::uint32_t ng = ((((d >> 8) & 0xFF) * keep) >> 8) + ((g * o) >> 8);
    const std::uint32_t nb = (((d & 0xFF) * keep) >> 8) + ((b * o) >> 8);
    d = oa << 24 | nr << 16 | ng << 8 | nb;
}

// The same for two pixels in 16-bit lanes: d the destination, ch the channels and coverage
// (blue, green, red, coverage). Coverage 0 gives back the destination unchanged.
inline __m128i Blend2(__m128i d, __m128i ch, bool opaque)
{
    __m128i o = _mm_shufflelo_epi16(ch, _MM_SHUFFLE(3, 3, 3, 3));
    o = _mm_shufflehi_epi16(o, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), o);
    const __m128i colour =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, keep), 8), _mm_srli_epi16(_mm_mullo_epi16(ch, o), 8));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    if (opaque)
        return _mm_or_si128(_mm_and_si128(alphaLanes, _mm_set1_epi16(255)),
                            _mm_andnot_si128(alphaLanes, colour));
    // Alpha: da + (255 - da) * o / 255, the division exact for these products.
    const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), d), o);
    const __m128i div =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    return _mm_or_si128(_mm_and_si128(alphaLanes, _mm_add_epi16(d, div)),
                        _mm_andnot_si128(alphaLanes, colour));
}

inline bool AllOpaque(__m128i pixels)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), alpha)) == 0xFFFF;
}

inline void OutputPixels2(std::uint32_t* dst, __m128i ch)
{
    const __m128i d =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), _mm_setzero_si128());
    const __m128i out = Blend2(d, ch, false);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
}

// Four pixels: ch01 holds pixels 0 and 1, ch23 pixels 2 and 3.
inline void OutputPixels4(std::uint32_t* dst, __m128i ch01, __m128i ch23)
{
    const __m128i dpx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i zero = _mm_setzero_si128();
    const bool opaque = AllOpaque(dpx);
    const __m128i out01 = Blend2(_mm_unpacklo_epi8(dpx, zero), ch01, opaque);
    const __m128i out23 = Blend2(_mm_unpackhi_epi8(dpx, zero), ch23, opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out01, out23));
}

// 32-bit sums of two cells, scaled by 65536, as 16-bit channel lanes.
inline __m128i SumsToLanes(const std::uint32_t* sums)
{
    const __m128i* p = reinterpret_cast<const __m128i*>(sums);
    return _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(p), 16),
                           _mm_srli_epi32(_mm_loadu_si128(p + 1), 16));
}

// floor((a * wa + b * wb) / 65536) per 16-bit lane, exactly, for weights up to 256.
inline __m128i Interpolate(__m128i a, __m128i b, __m128i wa, __m128i wb)
{
    const __m128i loA = _mm_mullo_epi16(a, wa), loB = _mm_mullo_epi16(b, wb);
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(a, wa), _mm_mulhi_epu16(b, wb));
    const __m128i lo = _mm_add_epi16(loA, loB);
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(loA, bias), _mm_xor_si128(lo, bias));
    return _mm_sub_epi16(hi, carry);
}

inline __m128i Load2(const std::uint64_t* cells)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
}

// The horizontal pass of one source row into cells (cell 1 is destination column 0; the
// others are margin). Shrinking spreads each source column's area over one or two cells;
// enlarging interpolates two neighbours, the second kept inside the source window.
class HorizontalPass
{
public:
    HorizontalPass(const DoubleRect& s, int sx0, int nw, int I) : mI(I), mNw(nw), mShrink(I <= s.mWidth)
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
            mWideWeights.resize(static_cast<std::size_t>(nw) * 8);
            for (int i = 0; i < nw; ++i)
                for (int k = 0; k < 4; ++k)
                {
                    mWideWeights[i * 8 + k] = static_cast<std::uint16_t>(mWeightA[i]);
                    mWideWeights[i * 8 + 4 + k] = static_cast<std::uint16_t>(mWeightB[i]);
                }
            return;
        }
        const double f = I == 1 ? s.mWidth : (s.mWidth - 1) / (I - 1);
        mFirst.resize(I);
        mSecond.resize(I);
        mWeightA.resize(I);
        for (int j = 0; j < I; ++j)
        {
            const double t = s.mX + f * j;
            const int it = static_cast<int>(t);
            mWeightA[j] = static_cast<std::uint64_t>((1 - (t - it)) * 257);
            mFirst[j] = std::clamp(it - sx0, 0, nw - 1);
            mSecond[j] = std::clamp(it + 1 - sx0, 0, nw - 1);
        }
    }

    // Fills cells[0 .. I + 3] from the nw pixels of row.
    void Run(const std::uint32_t* row, std::uint64_t* cells) const
    {
        if (mShrink)
            Shrink(row, cells);
        else
            Enlarge(row, cells);
    }

    // The same pass over a row of vertical sums (16-bit lanes up to 255 * 256) into 32-bit sums,
    // four per cell, for cells 0 .. I + 3.
    void RunWide(const std::uint64_t* row, std::uint32_t* sums) const
    {
        std::fill(sums, sums + (mI + 4) * 4, 0);
        if (mShrink)
        {
            if (mNw == 0)
                return;
            int cur = mCell[0];
            __m128i here = _mm_setzero_si128(), next = _mm_setzero_si128();
            for (int i = 0; i < mNw; ++i)
            {
                if (mCell[i] != cur)
                {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + cur * 4), here);
                    here = next;
                    next = _mm_setzero_si128();
                    cur = mCell[i];
                }
                // Lanes 0-3 take weight A, lanes 4-7 weight B, in one multiply.
                const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
                const __m128i vv = _mm_unpacklo_epi64(v, v);
                const __m128i w =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(mWideWeights.data() + i * 8));
                const __m128i lo = _mm_mullo_epi16(vv, w), hi = _mm_mulhi_epu16(vv, w);
                here = _mm_add_epi32(here, _mm_unpacklo_epi16(lo, hi));
                next = _mm_add_epi32(next, _mm_unpackhi_epi16(lo, hi));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + cur * 4), here);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + cur * 4 + 4), next);
            return;
        }
        for (int j = 0; j < mI; ++j)
        {
            const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + mFirst[j]));
            const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + mSecond[j]));
            const short w = static_cast<short>(mWeightA[j]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + (j + 1) * 4),
                             _mm_add_epi32(Widen(p, w), Widen(q, static_cast<short>(257 - w))));
        }
    }

private:
    int mI, mNw;
    bool mShrink;

    // Four 16-bit lanes times a weight, as four 32-bit products.
    static __m128i Widen(__m128i v, short weight)
    {
        const __m128i w = _mm_set1_epi16(weight);
        return _mm_unpacklo_epi16(_mm_mullo_epi16(v, w), _mm_mulhi_epu16(v, w));
    }

    std::vector<int> mCell, mFirst, mSecond;
    std::vector<std::uint64_t> mWeightA, mWeightB;
    std::vector<std::uint16_t> mWideWeights; // per source column: weight A four times, then B

    // The target cell only moves forward, by at most one per column, so two running sums in
    // registers take every contribution.
    void Shrink(const std::uint32_t* row, std::uint64_t* cells) const
    {
        std::fill(cells, cells + mI + 4, 0);
        if (mNw == 0)
            return;
        int cur = mCell[0];
        std::uint64_t here = 0, next = 0;
        for (int i = 0; i < mNw; ++i)
        {
            if (mCell[i] != cur)
            {
                cells[cur] = here;
                here = next;
                next = 0;
                cur = mCell[i];
            }
            const std::uint64_t e = Expand(row[i]);
            here += mWeightA[i] * e;
            next += mWeightB[i] * e;
        }
        cells[cur] = here;
        cells[cur + 1] = next;
    }

    void Enlarge(const std::uint32_t* row, std::uint64_t* cells) const
    {
        cells[0] = 0;
        std::fill(cells + mI + 1, cells + mI + 4, 0);
        cells += 1;
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(257);
        int j = 0;
        for (; j + 2 <= mI; j += 2)
        {
            const __m128i p =
                _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[mFirst[j]])),
                                                     _mm_cvtsi32_si128(static_cast<int>(row[mFirst[j + 1]]))),
                                  zero);
            const __m128i q = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[mSecond[j]])),
                                   _mm_cvtsi32_si128(static_cast<int>(row[mSecond[j + 1]]))),
                zero);
            const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(mWeightA[j])),
                                                 _mm_set1_epi16(static_cast<short>(mWeightA[j + 1])));
            const __m128i sum =
                _mm_add_epi16(_mm_mullo_epi16(p, w), _mm_mullo_epi16(q, _mm_sub_epi16(full, w)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + j), sum);
        }
        for (; j < mI; ++j)
            cells[j] = mWeightA[j] * Expand(row[mFirst[j]]) + (257 - mWeightA[j]) * Expand(row[mSecond[j]]);
    }
};

// Source rows of the window as ARGB words, read in place when the source has them.
class WindowRows
{
public:
    WindowRows(const TransformedBlitSource& px, int sx0, int sy0, int nw) : mPx(px), mX(sx0), mY(sy0), mNw(nw)
    {
        if (px.bits == nullptr)
            mScratch.resize(nw);
    }

    const std::uint32_t* Row(int y)
    {
        if (mPx.bits != nullptr)
            return mPx.bits + static_cast<std::size_t>(mY + y) * mPx.width + mX;
        mPx.ReadRow(mX, mY + y, mNw, mScratch.data());
        return mScratch.data();
    }

private:
    const TransformedBlitSource& mPx;
    int mX, mY, mNw;
    std::vector<std::uint32_t> mScratch;
};

// Adds weight (up to 256) times count source pixels into 16-bit lanes (one word per pixel).
void AccumulatePixels(const std::uint32_t* row, int count, int weight, std::uint64_t* to)
{
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i zero = _mm_setzero_si128();
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        __m128i* t = reinterpret_cast<__m128i*>(to + k);
        _mm_storeu_si128(t,
                         _mm_add_epi16(_mm_loadu_si128(t), _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), w)));
        _mm_storeu_si128(
            t + 1, _mm_add_epi16(_mm_loadu_si128(t + 1), _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), w)));
    }
    for (; k < count; ++k)
        to[k] += static_cast<std::uint64_t>(weight) * Expand(row[k]);
}

// Writes a destination row from 32-bit sums scaled by 65536.
void OutputSums(const std::uint32_t* sums, int I, std::uint32_t* dst)
{
    int j = StretchRowsAvx2::Sums(sums, I, dst);
    for (; j + 4 <= I; j += 4)
        OutputPixels4(dst + j, SumsToLanes(sums + j * 4), SumsToLanes(sums + j * 4 + 8));
    for (; j + 2 <= I; j += 2)
        OutputPixels2(dst + j, SumsToLanes(sums + j * 4));
    for (; j < I; ++j)
        OutputPixel(dst[j], sums[j * 4] >> 16, sums[j * 4 + 1] >> 16, sums[j * 4 + 2] >> 16,
                    sums[j * 4 + 3] >> 16);
}

// Writes a destination row interpolated between two horizontal rows (cells 1 .. I).
void OutputInterpolated(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int I,
                        std::uint32_t* dst)
{
    const int wb = 256 - wa;
    const __m128i wa16 = _mm_set1_epi16(static_cast<short>(wa)),
                  wb16 = _mm_set1_epi16(static_cast<short>(wb));
    int j = StretchRowsAvx2::Interpolated(rowA, rowB, wa, I, dst);
    for (; j + 4 <= I; j += 4)
        OutputPixels4(dst + j, Interpolate(Load2(rowA + j), Load2(rowB + j), wa16, wb16),
                      Interpolate(Load2(rowA + j + 2), Load2(rowB + j + 2), wa16, wb16));
    for (; j + 2 <= I; j += 2)
        OutputPixels2(dst + j, Interpolate(Load2(rowA + j), Load2(rowB + j), wa16, wb16));
    for (; j < I; ++j)
    {
        std::uint32_t ch[4];
        for (int c = 0; c < 4; ++c)
            ch[c] = static_cast<std::uint32_t>(wa * ((rowA[j] >> (16 * c)) & 0xFFFF) +
                                               wb * ((rowB[j] >> (16 * c)) & 0xFFFF)) >>
                    16;
        OutputPixel(dst[j], ch[0], ch[1], ch[2], ch[3]);
    }
}

void BlendFastRow(const std::uint32_t* src, std::uint32_t* dst, int count, const Color& c)
{
    if (c == Color::White)
        BlitKernels::BlendOver(src, dst, count);
    else if (c.mRed == c.mGreen && c.mGreen == c.mBlue)
        BlitKernels::BlendOverGrey(src, dst, count, std::clamp(c.mRed, 0, 255), std::clamp(c.mAlpha, 0, 255));
    else
        BlitKernels::BlendOverTint(src, dst, count, std::clamp(c.mRed, 0, 255), std::clamp(c.mGreen, 0, 255),
                                   std::clamp(c.mBlue, 0, 255), std::clamp(c.mAlpha, 0, 255));
}

} // namespace

bool MemoryImage::GetStretchedBlitRects(const Rect* srcRect, const Rect* clip, const Rect* destRect,
                                        DoubleRect* srcOut, Rect* destOut)
{
    *destOut = destRect->Intersection(*clip);
    if (destRect->mWidth <= 0 || destRect->mHeight <= 0)
        return false;
    const double sx = static_cast<double>(srcRect->mWidth) / destRect->mWidth;
    const double sy = static_cast<double>(srcRect->mHeight) / destRect->mHeight;
    srcOut->mX = sx * (destOut->mX - destRect->mX) + srcRect->mX;
    srcOut->mY = sy * (destOut->mY - destRect->mY) + srcRect->mY;
    srcOut->mWidth = srcRect->mWidth + sx * (destOut->mWidth - destRect->mWidth);
    srcOut->mHeight = srcRect->mHeight + sy * (destOut->mHeight - destRect->mHeight);
    return srcOut->mWidth > 0 && srcOut->mHeight > 0;
}

bool MemoryImage::GetMirroredStretchedBlitRects(const Rect* srcRect, const Rect* clip, const Rect* destRect,
                                                DoubleRect* srcOut, Rect* destOut)
{
    if (!GetStretchedBlitRects(srcRect, clip, destRect, srcOut, destOut))
        return false;
    const double sx = static_cast<double>(srcRect->mWidth) / destRect->mWidth;
    srcOut->mX = sx * (destRect->mX + destRect->mWidth - destOut->mX - destOut->mWidth) + srcRect->mX;
    return true;
}

void MemoryImage::BlitStretched(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                                const Color* color, int drawMode, bool fast)
{
    src->mDrawn = true;
    const Rect area = clip->Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect s;
    Rect d;
    if (!GetStretchedBlitRects(srcRect, &area, destRect, &s, &d))
        return;
    // Destination pixels whose samples would fall outside the source image are not drawn.
    if (!ClipAxisToSource(s.mX, s.mWidth, d.mX, d.mWidth, src->GetWidth()) ||
        !ClipAxisToSource(s.mY, s.mHeight, d.mY, d.mHeight, src->GetHeight()))
        return;
    if (fast)
        BlitStretchedFast(src, &d, &s, color, drawMode);
    else
        BlitStretchedFiltered(src, &d, &s, color, drawMode);
}

void MemoryImage::BlitStretchedFiltered(Image* src, const Rect* destOut, const DoubleRect* srcOut,
                                        const Color*, int)
{
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    const Rect& d = *destOut;
    const DoubleRect& s = *srcOut;
    if (!Inside(d, mWidth, mHeight) || !Reasonable(s))
        return;
    const TransformedBlitSource px(source);
    if (!px.Valid())
        return;

    const int sx0 = std::max(0, static_cast<int>(std::floor(s.mX)));
    const int sy0 = std::max(0, static_cast<int>(std::floor(s.mY)));
    const int nw = std::min(static_cast<int>(std::ceil(s.mX - std::floor(s.mX) + s.mWidth)), px.width - sx0);
    const int nh =
        std::min(static_cast<int>(std::ceil(s.mY - std::floor(s.mY) + s.mHeight)), px.height - sy0);
    if (nw < 1 || nh <= 0)
        return;
    const int I = d.mWidth, J = d.mHeight;
    const std::size_t rowCells = static_cast<std::size_t>(I) + 4;

    // Both passes stream row by row: a destination row is written as soon as every source row
    // that contributes to it has been added, so the working set stays a few rows.
    const HorizontalPass horizontal(s, sx0, nw, I);
    WindowRows rows(px, sx0, sy0, nw);
    std::uint32_t* bits = GetBits();
    if (J <= s.mHeight)
    {
        // Shrinking: each source row adds to vertical rows a and a + 1 (numbered from 1 for
        // destination row 0; a only moves forward). The sums are exact integers, so the
        // horizontal pass may run after the vertical one, on the finished rows only.
        const double h = J / s.mHeight;
        std::vector<std::uint64_t> vertical(static_cast<std::size_t>(nw) * 2, 0);
        std::uint64_t* ring[2] = {vertical.data(), vertical.data() + nw};
        std::vector<std::uint32_t> sums(rowCells * 4);
        int lowest = -1; // vertical row held in ring[0]; ring[1] holds lowest + 1
        auto flush = [&](int row, std::uint64_t* acc) {
            if (row >= 1 && row <= J)
            {
                horizontal.RunWide(acc, sums.data());
                OutputSums(sums.data() + 4, I,
                           bits + static_cast<std::ptrdiff_t>(d.mY + row - 1) * mWidth + d.mX);
            }
            std::fill(acc, acc + nw, 0);
        };
        for (int i = 0; i < nh; ++i)
        {
            const double u = (h * (sy0 - s.mY) + 1) + h * i;
            const int a = static_cast<int>(std::floor(u)), b = static_cast<int>(std::floor(u + h));
            int wa, wb;
            if (a == b)
            {
                wa = static_cast<int>(h * 256);
                wb = 0;
            }
            else
            {
                wa = static_cast<int>((b - u) * 256);
                wb = static_cast<int>((h + u - b) * 256);
            }
            if (lowest < 0)
                lowest = a;
            while (lowest < a)
            {
                flush(lowest, ring[0]);
                std::swap(ring[0], ring[1]);
                ++lowest;
            }
            const std::uint32_t* row = rows.Row(i);
            AccumulatePixels(row, nw, wa, ring[0]);
            if (wb != 0)
                AccumulatePixels(row, nw, wb, ring[1]);
        }
        if (lowest >= 0)
        {
            flush(lowest, ring[0]);
            flush(lowest + 1, ring[1]);
        }
    }
    else
    {
        // Enlarging: each destination row interpolates horizontal rows o and o + 1 (o only moves
        // forward); a horizontal row is made once, into the slot of its parity.
        const double m = J == 1 ? s.mHeight : (s.mHeight - 1) / (J - 1);
        std::vector<std::uint64_t> cells(rowCells * 2);
        std::uint64_t* slot[2] = {cells.data(), cells.data() + rowCells};
        int made[2] = {-1, -1};
        auto rowOf = [&](int y) {
            std::uint64_t* out = slot[y & 1];
            if (made[y & 1] != y)
            {
                horizontal.Run(rows.Row(y), out);
                made[y & 1] = y;
            }
            return out + 1;
        };
        for (int r = 0; r < J; ++r)
        {
            const double v = (s.mY - std::floor(s.mY)) + m * r;
            const int o = std::min(static_cast<int>(v), nh - 1);
            const int wa = static_cast<int>((1 - (v - static_cast<int>(v))) * 256);
            const std::uint64_t* rowA = rowOf(o);
            const std::uint64_t* rowB = rowOf(std::min(o + 1, nh - 1));
            OutputInterpolated(rowA, rowB, wa, I,
                               bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX);
        }
    }
    NotifyBitsChanged();
}

void MemoryImage::BlitStretchedFast(Image* src, const Rect* destOut, const DoubleRect* srcOut,
                                    const Color* color, int)
{
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    const Rect& d = *destOut;
    const DoubleRect& s = *srcOut;
    if (Inside(d, mWidth, mHeight) && Reasonable(s))
    {
        const TransformedBlitSource px(source);
        if (px.Valid() && px.width > 0 && px.height > 0)
        {
            std::vector<int> columns(d.mWidth);
            const double stepX = s.mWidth / d.mWidth;
            double sx = s.mX;
            for (int j = 0; j < d.mWidth; ++j, sx += stepX)
                columns[j] = std::clamp(static_cast<int>(sx), 0, px.width - 1);
            std::vector<std::uint32_t> row(d.mWidth);
            std::uint32_t* bits = GetBits();
            const double stepY = s.mHeight / d.mHeight;
            double sy = s.mY;
            for (int r = 0; r < d.mHeight; ++r, sy += stepY)
            {
                const std::size_t base =
                    static_cast<std::size_t>(std::clamp(static_cast<int>(sy), 0, px.height - 1)) * px.width;
                if (px.bits != nullptr)
                    for (int j = 0; j < d.mWidth; ++j)
                        row[j] = px.bits[base + columns[j]];
                else
                    for (int j = 0; j < d.mWidth; ++j)
                        row[j] = px.table[px.indices[base + columns[j]]];
                BlendFastRow(row.data(), bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX,
                             d.mWidth, *color);
            }
        }
    }
    NotifyBitsChanged();
}

} // namespace Tesk
