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

// Accumulator cell: blue, green, red, alpha.
struct Cell
{
    std::int32_t c[4];
};

inline void AddWeighted(Cell& cell, std::uint32_t p, std::int32_t w)
{
    cell.c[0] += w * static_cast<std::int32_t>(p & 0xFF);
    cell.c[1] += w * static_cast<std::int32_t>((p >> 8) & 0xFF);
    cell.c[2] += w * static_cast<std::int32_t>((p >> 16) & 0xFF);
    cell.c[3] += w * static_cast<std::int32_t>(p >> 24);
}

// Writes one destination pixel from its 16-bit-scaled channel sums.
inline void OutputPixel(std::uint32_t& d, std::int32_t b, std::int32_t g, std::int32_t r, std::int32_t a)
{
    const std::uint32_t o = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(a) >> 16);
    if (o == 0)
        return;
    const std::uint32_t cb = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(b) >> 16);
    const std::uint32_t cg = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(g) >> 16);
    const std::uint32_t cr = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(r) >> 16);
    const std::uint32_t keep = 256 - o;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = da == 255 ? 255 : da + ((255 - da) * o) / 255;
    const std::uint32_t nr = ((((d >> 16) & 0xFF) * keep) >> 8) + ((cr * o) >> 8);
    const std::uint32_t ng = ((((d >> 8) & 0xFF) * keep) >> 8) + ((cg * o) >> 8);
    const std::uint32_t nb = (((d & 0xFF) * keep) >> 8) + ((cb * o) >> 8);
    d = oa << 24 | nr << 16 | ng << 8 | nb;
}

// Horizontal pass: nh rows of the source window into rows of I + 4 cells (cell 1 is destination
// column 0).
void HorizontalPass(const TransformedBlitSource& px, const DoubleRect& s, int sx0, int sy0, int nw, int nh,
                    int I, std::vector<Cell>& out)
{
    const std::size_t rowCells = static_cast<std::size_t>(I) + 4;
    out.assign(rowCells * nh, Cell{});
    std::vector<std::uint32_t> row(nw);
    if (I <= s.mWidth)
    {
        // Shrinking: each source column spreads its area over one or two cells.
        const double h = I / s.mWidth;
        std::vector<int> cellA(nw);
        std::vector<std::int32_t> wA(nw), wB(nw);
        for (int i = 0; i < nw; ++i)
        {
            const double l = h * (sx0 - s.mX) + 1 + h * i;
            const int a = static_cast<int>(l), b = static_cast<int>(l + h);
            cellA[i] = a;
            if (a == b)
            {
                wA[i] = static_cast<std::int32_t>(h * 257);
                wB[i] = 0;
            }
            else
            {
                wA[i] = static_cast<std::int32_t>((b - l) * 257);
                wB[i] = static_cast<std::int32_t>((h + l - b) * 257);
            }
        }
        for (int y = 0; y < nh; ++y)
        {
            px.ReadRow(sx0, sy0 + y, nw, row.data());
            Cell* cells = out.data() + rowCells * y;
            for (int i = 0; i < nw; ++i)
            {
                AddWeighted(cells[cellA[i]], row[i], wA[i]);
                AddWeighted(cells[cellA[i] + 1], row[i], wB[i]);
            }
        }
        return;
    }
    // Enlarging: linear interpolation between two neighbours, the second kept inside the window.
    const double f = I == 1 ? s.mWidth : (s.mWidth - 1) / (I - 1);
    std::vector<int> first(I), second(I);
    std::vector<std::int32_t> weight(I);
    for (int j = 0; j < I; ++j)
    {
        const double t = s.mX + f * j;
        const int it = static_cast<int>(t);
        weight[j] = static_cast<std::int32_t>((1 - (t - it)) * 257);
        first[j] = std::clamp(it - sx0, 0, nw - 1);
        second[j] = std::clamp(it + 1 - sx0, 0, nw - 1);
    }
    for (int y = 0; y < nh; ++y)
    {
        px.ReadRow(sx0, sy0 + y, nw, row.data());
        Cell* cells = out.data() + rowCells * y + 1;
        for (int j = 0; j < I; ++j)
        {
            const std::uint32_t p = row[first[j]], q = row[second[j]];
            const std::int32_t w = weight[j], v = 257 - w;
            cells[j].c[0] = w * static_cast<std::int32_t>(p & 0xFF) + v * static_cast<std::int32_t>(q & 0xFF);
            cells[j].c[1] = w * static_cast<std::int32_t>((p >> 8) & 0xFF) +
                            v * static_cast<std::int32_t>((q >> 8) & 0xFF);
            cells[j].c[2] = w * static_cast<std::int32_t>((p >> 16) & 0xFF) +
                            v * static_cast<std::int32_t>((q >> 16) & 0xFF);
            cells[j].c[3] = w * static_cast<std::int32_t>(p >> 24) + v * static_cast<std::int32_t>(q >> 24);
        }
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

    std::vector<Cell> horizontal;
    HorizontalPass(px, s, sx0, sy0, nw, nh, I, horizontal);

    std::uint32_t* bits = GetBits();
    if (J <= s.mHeight)
    {
        // Shrinking: each source row spreads its area over one or two destination rows.
        std::vector<Cell> vertical(rowCells * (static_cast<std::size_t>(J) + 4), Cell{});
        const double h = J / s.mHeight;
        for (int i = 0; i < nh; ++i)
        {
            const double u = (h * (sy0 - s.mY) + 1) + h * i;
            const int a = static_cast<int>(std::floor(u)), b = static_cast<int>(std::floor(u + h));
            std::int32_t wa, wb;
            if (a == b)
            {
                wa = static_cast<std::int32_t>(h * 256);
                wb = 0;
            }
            else
            {
                wa = static_cast<std::int32_t>((b - u) * 256);
                wb = static_cast<std::int32_t>((h + u - b) * 256);
            }
            const Cell* from = horizontal.data() + rowCells * i + 1;
            Cell* toA = vertical.data() + rowCells * a + 1;
            Cell* toB = vertical.data() + rowCells * b + 1;
            for (int j = 0; j < I; ++j)
                for (int c = 0; c < 4; ++c)
                {
                    toA[j].c[c] += wa * from[j].c[c];
                    toB[j].c[c] += wb * from[j].c[c];
                }
        }
        for (int r = 0; r < J; ++r)
        {
            const Cell* cells = vertical.data() + rowCells * (r + 1) + 1;
            std::uint32_t* dst = bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX;
            for (int j = 0; j < I; ++j)
                OutputPixel(dst[j], cells[j].c[0], cells[j].c[1], cells[j].c[2], cells[j].c[3]);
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
            const std::int32_t wa = static_cast<std::int32_t>((1 - (v - static_cast<int>(v))) * 256);
            const std::int32_t wb = 256 - wa;
            const Cell* rowA = horizontal.data() + rowCells * o + 1;
            const Cell* rowB = horizontal.data() + rowCells * std::min(o + 1, nh - 1) + 1;
            std::uint32_t* dst = bits + static_cast<std::ptrdiff_t>(d.mY + r) * mWidth + d.mX;
            for (int j = 0; j < I; ++j)
                OutputPixel(dst[j], wa * rowA[j].c[0] + wb * rowB[j].c[0],
                            wa * rowA[j].c[1] + wb * rowB[j].c[1], wa * rowA[j].c[2] + wb * rowB[j].c[2],
                            wa * rowA[j].c[3] + wb * rowB[j].c[3]);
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
