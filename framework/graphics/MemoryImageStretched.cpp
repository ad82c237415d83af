#include "BlitKernels.h"
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "TransformedBlitSource.h"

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

// Accumulator cells hold blue, green, red and alpha in four 16-bit lanes of one word (the
// horizontal sums stay below 1 << 16); vertical sums need 32 bits and are kept as two words of
// two lanes: blue and red ("even"), green and alpha ("odd").
constexpr std::uint64_t kLanes16 = 0x00FF00FF00FF00FFull;
constexpr std::uint64_t kLanes32 = 0x0000FFFF0000FFFFull;

inline std::uint64_t Expand(std::uint32_t p)
{
    std::uint64_t x = p;
    x = (x | (x << 16)) & kLanes32;
    return (x | (x << 8)) & kLanes16;
}

struct WideCell
{
    std::uint64_t even;
    std::uint64_t odd;
};

// Writes one destination pixel from its 16-bit-scaled sums (lanes of 32 bits, even and odd).
inline void OutputPixel(std::uint32_t& d, std::uint64_t even, std::uint64_t odd)
{
    const std::uint64_t ce = (even >> 16) & 0x000000FF000000FFull;
    const std::uint64_t co = (odd >> 16) & 0x000000FF000000FFull;
    const std::uint32_t o = static_cast<std::uint32_t>(co >> 32);
    if (o == 0)
        return;
    const std::uint32_t dv = d;
    const std::uint64_t blended =
        ((((Expand(dv) * (256 - o)) >> 8) & kLanes16) + ((((ce | co << 16) * o) >> 8) & kLanes16));
    std::uint64_t x = (blended | (blended >> 8)) & kLanes32;
    x = (x | (x >> 16)) & 0xFFFFFF;
    const std::uint32_t da = dv >> 24;
    const std::uint32_t oa = da == 255 ? 255 : da + ((255 - da) * o) / 255;
    d = oa << 24 | static_cast<std::uint32_t>(x);
}

// Horizontal pass: nh rows of the source window into rows of I + 4 cells (cell 1 is destination
// column 0).
void HorizontalPass(const TransformedBlitSource& px, const DoubleRect& s, int sx0, int sy0, int nw, int nh,
                    int I, std::vector<std::uint64_t>& out)
{
    const std::size_t rowCells = static_cast<std::size_t>(I) + 4;
    out.assign(rowCells * nh, 0);
    std::vector<std::uint32_t> row(nw);
    std::vector<std::uint64_t> wide(nw);
    if (I <= s.mWidth)
    {
        // Shrinking: each source column spreads its area over one or two cells.
        const double h = I / s.mWidth;
        std::vector<int> cellA(nw);
        std::vector<std::uint64_t> wA(nw), wB(nw);
        for (int i = 0; i < nw; ++i)
        {
            const double l = h * (sx0 - s.mX) + 1 + h * i;
            const int a = static_cast<int>(l), b = static_cast<int>(l + h);
            cellA[i] = a;
            if (a == b)
            {
                wA[i] = static_cast<std::uint64_t>(h * 257);
                wB[i] = 0;
            }
            else
            {
                wA[i] = static_cast<std::uint64_t>((b - l) * 257);
                wB[i] = static_cast<std::uint64_t>((h + l - b) * 257);
            }
        }
        for (int y = 0; y < nh; ++y)
        {
            px.ReadRow(sx0, sy0 + y, nw, row.data());
            std::uint64_t* cells = out.data() + rowCells * y;
            for (int i = 0; i < nw; ++i)
            {
                const std::uint64_t e = Expand(row[i]);
                cells[cellA[i]] += wA[i] * e;
                cells[cellA[i] + 1] += wB[i] * e;
            }
        }
        return;
    }
    // Enlarging: linear interpolation between two neighbours, the second kept inside the window.
    const double f = I == 1 ? s.mWidth : (s.mWidth - 1) / (I - 1);
    std::vector<int> first(I), second(I);
    std::vector<std::uint64_t> weight(I);
    for (int j = 0; j < I; ++j)
    {
        const double t = s.mX + f * j;
        const int it = static_cast<int>(t);
        weight[j] = static_cast<std::uint64_t>((1 - (t - it)) * 257);
        first[j] = std::clamp(it - sx0, 0, nw - 1);
        second[j] = std::clamp(it + 1 - sx0, 0, nw - 1);
    }
    for (int y = 0; y < nh; ++y)
    {
        px.ReadRow(sx0, sy0 + y, nw, row.data());
        for (int i = 0; i < nw; ++i)
            wide[i] = Expand(row[i]);
        std::uint64_t* cells = out.data() + rowCells * y + 1;
        for (int j = 0; j < I; ++j)
            cells[j] = weight[j] * wide[first[j]] + (257 - weight[j]) * wide[second[j]];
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

    std::vector<std::uint64_t> horizontal;
    HorizontalPass(px, s, sx0, sy0, nw, nh, I, horizontal);

    std::uint32_t* bits = GetBits();
    if (J <= s.mHeight)
    {
        // Shrinking: each source row spreads its area over one or two destination rows.
        std::vector<WideCell> vertical(rowCells * (static_cast<std::size_t>(J) + 4), WideCell{0, 0});
        const double h = J / s.mHeight;
        for (int i = 0; i < nh; ++i)
        {
            const double u = (h * (sy0 - s.mY) + 1) + h * i;
            const int a = static_cast<int>(std::floor(u)), b = static_cast<int>(std::floor(u + h));
            std::uint64_t wa, wb;
            if (a == b)
            {
                wa = static_cast<std::uint64_t>(h * 256);
                wb = 0;
            }
            else
            {
                wa = static_cast<std::uint64_t>((b - u) * 256);
                wb = static_cast<std::uint64_t>((h + u - b) * 256);
            }
            const std::uint64_t* from = horizontal.data() + rowCells * i + 1;
            WideCell* toA = vertical.data() + rowCells * a + 1;
            WideCell* toB = vertical.data() + rowCells * b + 1;
            for (int j = 0; j < I; ++j)
            {
                const std::uint64_t even = from[j] & kLanes32, odd = (from[j] >> 16) & kLanes32;
                toA[j].even += wa * even;
                toA[j].odd += wa * odd;
                toB[j].even += wb * even;
                toB[j].odd += wb * odd;
            }
        }
        for (int r = 0; r < J; ++r)
        {
            const WideCell* cells = vertical.data() + rowCells * (r + 1) + 1;
            std::uint32_t* dst = bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX;
            for (int j = 0; j < I; ++j)
                OutputPixel(dst[j], cells[j].even, cells[j].odd);
        }
    }
    else
    {
        // Enlarging: each destination row interpolates two horizontal rows, written at once.
        const double m = J == 1 ? s.mHeight : (s.mHeight - 1) / (J - 1);
        for (int r = 0; r < J; ++r)
        {
            const double v = (s.mY - std::floor(s.mY)) + m * r;
            const int o = std::min(static_cast<int>(v), nh - 1);
            const std::uint64_t wa = static_cast<std::uint64_t>((1 - (v - static_cast<int>(v))) * 256);
            const std::uint64_t wb = 256 - wa;
            const std::uint64_t* rowA = horizontal.data() + rowCells * o + 1;
            const std::uint64_t* rowB = horizontal.data() + rowCells * std::min(o + 1, nh - 1) + 1;
            std::uint32_t* dst = bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX;
            for (int j = 0; j < I; ++j)
            {
                const std::uint64_t a = rowA[j], b = rowB[j];
                OutputPixel(dst[j], wa * (a & kLanes32) + wb * (b & kLanes32),
                            wa * ((a >> 16) & kLanes32) + wb * ((b >> 16) & kLanes32));
            }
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
