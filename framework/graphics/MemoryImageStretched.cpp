/*
 * Scales a source rectangle into a destination rectangle, either by picking one source pixel for
 * each destination pixel or by filtering. BlitStretched cuts the rectangles twice, first to the
 * clip through GetStretchedBlitRects and then to the source through ClipAxisToSource, and hands
 * the result to one of two workers. The fast worker blends rows of picked pixels with the tint;
 * the filtered one makes horizontal rows first and combines them vertically, through StretchShrink
 * when reducing and OutputInterpolated when enlarging. Both check the rectangles again before they
 * touch any pixel.
 */
#include "BlitKernels.h"
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "StretchHorizontalPass.h"
#include "StretchRowsSse2.h"
#include "StretchShrink.h"
#include "StretchWindowRows.h"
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

using StretchRowsSse2::OutputPixel;
using StretchRowsSse2::OutputPixels2;
using StretchRowsSse2::OutputPixels4;

// Fractional source rectangles far outside any image are refused before int conversions.
bool Reasonable(const DoubleRect& r)
{
    constexpr double kLimit = 1 << 30;
    // A NaN fails these comparisons and is refused too.
    return std::fabs(r.mX) < kLimit && std::fabs(r.mY) < kLimit && r.mWidth > 0 && r.mWidth < kLimit &&
           r.mHeight > 0 && r.mHeight < kLimit;
}

bool Inside(const Rect& r, int width, int height)
{
    // Subtracting the size from the limit, rather than adding it to the position, keeps a large
    // position from overflowing int.
    return r.mWidth > 0 && r.mHeight > 0 && r.mX >= 0 && r.mY >= 0 && r.mX <= width - r.mWidth &&
           r.mY <= height - r.mHeight;
}

// Cuts one axis of a stretch so that its source span lies inside 0 .. size, dropping the
// destination pixels that would have sampled outside; false when nothing is left.
bool ClipAxisToSource(double& sPos, double& sLen, int& dPos, int& dLen, int size)
{
    // For sPos -3, sLen 20, dLen 10 and size 10 the scale is 2. The left cut skips ceil(1.5) = 2
    // pixels, leaving sPos 1 and sLen 16; the right cut drops ceil(3.5) = 4 more, leaving 4 pixels
    // over the source span 1 to 9.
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

// floor((a * wa + b * wb) / 65536) per 16-bit lane, exactly, for weights up to 256.
inline __m128i Interpolate(__m128i a, __m128i b, __m128i wa, __m128i wb)
{
    const __m128i loA = _mm_mullo_epi16(a, wa), loB = _mm_mullo_epi16(b, wb);
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(a, wa), _mm_mulhi_epu16(b, wb));
    const __m128i lo = _mm_add_epi16(loA, loB);
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    // The low halves may overflow 16 bits, and their sum is then smaller than loA, as 0xC000 +
    // 0x8000 gives 0x4000. SSE2 compares lanes for greater-than only as signed values, so the top
    // bit is flipped first; the mask is -1 on a carry, and subtracting it adds 1 to the high half.
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(loA, bias), _mm_xor_si128(lo, bias));
    return _mm_sub_epi16(hi, carry);
}

inline __m128i Load2(const std::uint64_t* cells)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
}

// Writes a destination row interpolated between two horizontal rows (cells 1 .. I).
void OutputInterpolated(const StretchRowForms& forms, const std::uint64_t* rowA, const std::uint64_t* rowB,
                        int wa, int I, std::uint32_t* dst)
{
    const int wb = 256 - wa;
    const __m128i wa16 = _mm_set1_epi16(static_cast<short>(wa)),
                  wb16 = _mm_set1_epi16(static_cast<short>(wb));
    // The row form may finish part of the row; its result is taken as the number of pixels done,
    // and the loops go on from there by four, by two and then singly.
    int j = forms.interpolated != nullptr ? forms.interpolated(rowA, rowB, wa, I, dst) : 0;
    for (; j + 4 <= I; j += 4)
        OutputPixels4(dst + j, Interpolate(Load2(rowA + j), Load2(rowB + j), wa16, wb16),
                      Interpolate(Load2(rowA + j + 2), Load2(rowB + j + 2), wa16, wb16));
    for (; j + 2 <= I; j += 2)
        OutputPixels2(dst + j, Interpolate(Load2(rowA + j), Load2(rowB + j), wa16, wb16));
    for (; j < I; ++j)
    {
        std::uint32_t ch[4];
        // A cell holds four 16-bit channels scaled by 256, which is why the shift is 16: two cells
        // of 65280 at weights 128 and 128 give 16711680 >> 16 = 255.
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

// Maps the clipped destination back to the source at the scale of the whole rectangles. A source
// 10 wide drawn 20 wide from 0, with 4 pixels clipped at the left, gives destOut mX 4 and width
// 16, and srcOut mX 2 and width 8. destOut is written even when the result is false.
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
    // In a mirrored picture the destination's right end shows the source's left end, so the start
    // depends on what was cut at the right. With 4 of 20 pixels cut at the left and a source 10
    // wide from 0, srcOut mX stays 0 and the span is 0 to 8.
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

    // The window holds the whole source pixels that the span touches: mX 2.5 with width 3 starts
    // at 2 and takes ceil(0.5 + 3) = 4 columns, limited to those the source has.
    const int sx0 = std::max(0, static_cast<int>(std::floor(s.mX)));
    const int sy0 = std::max(0, static_cast<int>(std::floor(s.mY)));
    const int nw = std::min(static_cast<int>(std::ceil(s.mX - std::floor(s.mX) + s.mWidth)), px.width - sx0);
    const int nh =
        std::min(static_cast<int>(std::ceil(s.mY - std::floor(s.mY) + s.mHeight)), px.height - sy0);
    if (nw < 1 || nh <= 0)
        return;
    const int I = d.mWidth, J = d.mHeight;
    const StretchHorizontalPass horizontal(s, sx0, nw, I);
    const StretchRowForms& forms = ActiveStretchRowForms();
    StretchWindowRows rows(px, sx0, sy0, nw);
    std::uint32_t* bits = GetBits();
    if (J <= s.mHeight)
    {
        const StretchShrink shrink(horizontal, s, sy0, nh, J, forms);
        shrink.Run(rows, bits + static_cast<std::ptrdiff_t>(d.mY) * mWidth + d.mX, mWidth);
    }
    else
    {
        // Enlarging: each destination row interpolates horizontal rows o and o + 1 (o moves
        // forward unless the rectangle is under a pixel high); a horizontal row is made into the
        // slot of its parity when that slot does not hold it yet.
        const std::size_t rowCells = static_cast<std::size_t>(I) + 4;
        // Spreads the J rows from the first source row to the last: height 3 into 5 rows gives a
        // step of 0.5. A single row is kept apart to avoid dividing by zero.
        const double m = J == 1 ? s.mHeight : (s.mHeight - 1) / (J - 1);
        std::vector<std::uint64_t> cells(rowCells * 2);
        std::uint64_t* slot[2] = {cells.data(), cells.data() + rowCells};
        // -1 matches no row, so a slot is filled on its first use.
        int made[2] = {-1, -1};
        auto rowOf = [&](int y) {
            std::uint64_t* out = slot[y & 1];
            if (made[y & 1] != y)
            {
                horizontal.Run(rows.Row(y), out, forms);
                made[y & 1] = y;
            }
            return out + 1;
        };
        for (int r = 0; r < J; ++r)
        {
            // The floor, not truncation: a step below 1 can place v before 0, where truncation
            // would give weights above 256.
            const double v = (s.mY - std::floor(s.mY)) + m * r;
            const int fv = static_cast<int>(std::floor(v));
            // A v of 1.25 gives weight 192 to row 1 and leaves 64 of the 256 for row 2.
            const int wa = static_cast<int>((1 - (v - fv)) * 256);
            // Two neighbouring rows differ in parity, so making rowB cannot overwrite rowA. At the
            // edges the clamp may give the same row twice, and the second call then finds it
            // already made.
            const std::uint64_t* rowA = rowOf(std::clamp(fv, 0, nh - 1));
            const std::uint64_t* rowB = rowOf(std::clamp(fv + 1, 0, nh - 1));
            OutputInterpolated(forms, rowA, rowB, wa, I,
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
            // Columns one after another (a picture drawn at its own width) are read in place.
            bool inPlace = px.bits != nullptr;
            // The columns are the same for each row, so they are worked out once. Adding stepX
            // repeatedly gathers rounding error, and the clamp keeps the last ones inside the
            // source.
            for (int j = 0; j < d.mWidth; ++j, sx += stepX)
            {
                columns[j] = std::clamp(static_cast<int>(sx), 0, px.width - 1);
                inPlace = inPlace && columns[j] == columns[0] + j;
            }
            std::vector<std::uint32_t> row(d.mWidth);
            std::uint32_t* bits = GetBits();
            const double stepY = s.mHeight / d.mHeight;
            double sy = s.mY;
            for (int r = 0; r < d.mHeight; ++r, sy += stepY)
            {
                const std::size_t base =
                    static_cast<std::size_t>(std::clamp(static_cast<int>(sy), 0, px.height - 1)) * px.width;
                std::uint32_t* target = bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX;
                if (inPlace)
                {
                    BlendFastRow(px.bits + base + columns.front(), target, d.mWidth, *color);
                    continue;
                }
                // The kernels take a run of adjacent pixels, so scattered columns are first
                // gathered into row, through the palette table when the source holds indices.
                if (px.bits != nullptr)
                    for (int j = 0; j < d.mWidth; ++j)
                        row[j] = px.bits[base + columns[j]];
                else
                    for (int j = 0; j < d.mWidth; ++j)
                        row[j] = px.table[px.indices[base + columns[j]]];
                BlendFastRow(row.data(), target, d.mWidth, *color);
            }
        }
    }
    NotifyBitsChanged();
}

} // namespace Tesk
