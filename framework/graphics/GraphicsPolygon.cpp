/*
 * Fills polygons by turning them into horizontal spans, with or without antialiasing. Both fill
 * methods first offer a convex shape to the destination image and otherwise call ScanPolygon,
 * which walks the scanlines downwards, keeps the edges crossing the current line of pixel centres
 * in mPolyEdges, and fills between each left and right pair. The plain path hands the spans to
 * FillSpans; the antialiased path also has EmitCoveredSpan write one coverage byte per pixel into
 * a map for FillSpansWithCoverage. The edge list is scratch state of the Graphics object,
 * meaningful only during one scan.
 */
#include "Graphics.h"
#include "Image.h"
#include "Point.h"
#include "Span.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tesk
{

namespace
{

constexpr int kStaticMapSize = 256;

// Keeps far-off coordinates representable as int; drawing is clipped long before this range.
int ToIntClamped(double value)
{
    constexpr double kLimit = 1 << 30;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Saturates at 255, because several spans of one row may add to the same pixel.
void AddCoverage(std::uint8_t& cell, int amount)
{
    cell = static_cast<std::uint8_t>(std::min(255, cell + amount));
}

// Coverage of a pixel at x under a shallow edge: the distance of the edge from the scanline centre.
int ShallowCoverage(const PolyEdge& edge, int x, int y)
{
    // The edge is taken as y = x / dx + yIntercept, so dx must not be 0; the callers come here
    // only when |dx| > 1. With dx 2, intercept 0, x 4 and y 1 the distance is 2 - 1.5 = 0.5, which
    // gives 127.
    const double c = std::fabs(x / edge.dx + edge.yIntercept - y - 0.5) * 255;
    return c >= 255 ? 255 : static_cast<int>(c);
}

} // namespace

// Needs p and q at different heights; ScanPolygon guarantees it by passing a p at or above the
// scanline centre and a q below it.
void Graphics::InsertEdge(int index, const Point& p, const Point& q, int y)
{
    PolyEdge e;
    e.dx = static_cast<double>(q.mX - p.mX) / (q.mY - p.mY);
    // The x where the edge meets the centre of scanline y. From (0,0) to (10,5) dx is 2, so
    // scanline 0 is crossed at x = 1.
    e.x = e.dx * (y + 0.5 - p.mY - mTransY) + p.mX + mTransX;
    e.index = index;
    // Destination coordinates, so the coverage matches the translated spans.
    e.yIntercept = e.dx != 0 ? (p.mY + mTransY) - (p.mX + mTransX) / e.dx : 0;
    mPolyEdges.push_back(e);
    mPolyEdgeCount = static_cast<int>(mPolyEdges.size());
}

// An unknown index is ignored: edges that end above the first visible scanline are removed without
// ever having been inserted.
void Graphics::RemoveEdge(int index)
{
    auto it = std::find_if(mPolyEdges.begin(), mPolyEdges.end(),
                           [index](const PolyEdge& e) { return e.index == index; });
    if (it != mPolyEdges.end())
        mPolyEdges.erase(it);
    mPolyEdgeCount = static_cast<int>(mPolyEdges.size());
}

void Graphics::EmitCoveredSpan(const PolyEdge& l, const PolyEdge& r, int y, std::uint8_t* row, int xMin,
                               int xMax, Span* spans, int& spanCount)
{
    // The first pixel whose centre is not left of the edge; its coverage is the distance from edge
    // to centre. For l.x = 2.25 this gives pixel 2 and 63.
    int left = ToIntClamped(std::ceil(l.x - 0.5));
    int cl = static_cast<int>(std::fabs(l.x - 0.5 - left) * 255);
    if (left < xMin)
    {
        // The edge lies outside the clip, so the first visible pixel counts as interior.
        left = xMin;
        cl = 255;
    }
    int right = ToIntClamped(std::floor(r.x - 0.5));
    int cr = static_cast<int>(std::fabs(r.x - 0.5 - right) * 255);
    if (right > xMax)
    {
        right = xMax;
        cr = 255;
    }
    // Spans beyond kMaxSpans are dropped, which keeps the caller's fixed array from overflowing.
    if (right < left || spanCount >= kMaxSpans)
        return;
    spans[spanCount++] = Span{y, left, right - left + 1};
    if (left == right)
    {
        // A span one pixel wide is limited by both edges, so the coverages multiply: 63 and 127
        // give 8001 >> 8 = 31.
        AddCoverage(row[left], (cr * cl) >> 8);
        return;
    }
    int xl = left;
    if (std::fabs(l.dx) > 1)
    {
        // A shallow edge moves |dx| pixels per scanline, so its ramp covers that many, rounded up:
        // 2.5 gives three. xl ends on the first pixel after the ramp.
        for (double n = std::fabs(l.dx); xl <= right && n > 0; ++xl, n -= 1)
            AddCoverage(row[xl], ShallowCoverage(l, xl, y));
    }
    else
    {
        AddCoverage(row[left], cl);
        xl = left + 1;
    }
    int xr = right;
    if (std::fabs(r.dx) > 1)
    {
        // Walks leftwards and stops at xl, so this ramp stays off the pixels the left edge has
        // already handled.
        for (double n = std::fabs(r.dx); xr >= xl && n > 0; --xr, n -= 1)
            AddCoverage(row[xr], ShallowCoverage(r, xr, y));
    }
    else
    {
        AddCoverage(row[right], cr);
        xr = right - 1;
    }
    if (xr >= xl)
        std::fill(row + xl, row + xr + 1, std::uint8_t{255});
}

// Needs at least one vertex. The spans returned lie inside the inclusive bounds xMin to xMax and
// yMin to yMax; a null coverage pointer asks for spans alone.
int Graphics::ScanPolygon(const Point* vertices, int count, Span* spans, std::uint8_t* coverage, int coverX,
                          int coverY, int coverStride, int xMin, int xMax, int yMin, int yMax)
{
    mPolyVertexCount = count;
    std::vector<int> sorted(count);
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [vertices](int a, int b) { return vertices[a].mY < vertices[b].mY; });

    const double ty = mTransY;
    // Only scanlines whose centres lie within the polygon's height are visited: vertices from 0 to
    // 10 without translation give rows 0 to 9.
    const int y0 = std::max(yMin, ToIntClamped(std::ceil(vertices[sorted.front()].mY - 0.5 + ty)));
    const int y1 = std::min(yMax, ToIntClamped(std::floor(vertices[sorted.back()].mY - 0.5 + ty)));

    mPolyEdges.clear();
    mPolyEdgeCount = 0;
    int spanCount = 0;
    int k = 0;
    for (int y = y0; y <= y1; ++y)
    {
        // Each vertex is taken once, on the first visited scanline whose centre it does not lie
        // below. Vertices above the clip are therefore all taken on the first pass.
        while (k < count && vertices[sorted[k]].mY + ty <= y + 0.5)
        {
            const int i = sorted[k];
            const int prev = i == 0 ? count - 1 : i - 1;
            const int next = i == count - 1 ? 0 : i + 1;
            const double prevY = vertices[prev].mY + ty;
            // An edge carries the index of its first vertex, hence prev here and i below. A
            // neighbour above the previous centre ends the edge, one below the current centre
            // starts it, and one in between means that the edge crosses no centre.
            if (prevY <= y - 0.5)
                RemoveEdge(prev);
            else if (prevY > y + 0.5)
                InsertEdge(prev, vertices[i], vertices[prev], y);
            const double nextY = vertices[next].mY + ty;
            if (nextY <= y - 0.5)
                RemoveEdge(i);
            else if (nextY > y + 0.5)
                InsertEdge(i, vertices[i], vertices[next], y);
            ++k;
        }

        // Edges of a self-crossing polygon can change places between scanlines, so the order is
        // renewed before pairing.
        std::stable_sort(mPolyEdges.begin(), mPolyEdges.end(),
                         [](const PolyEdge& a, const PolyEdge& b) { return a.x < b.x; });

        // Shifted so that row can be indexed by destination x directly.
        std::uint8_t* row = coverage != nullptr
                                ? coverage + static_cast<std::ptrdiff_t>(y - coverY) * coverStride - coverX
                                : nullptr;
        for (std::size_t j = 0; j + 1 < mPolyEdges.size(); j += 2)
        {
            PolyEdge& l = mPolyEdges[j];
            PolyEdge& r = mPolyEdges[j + 1];
            if (row != nullptr)
            {
                EmitCoveredSpan(l, r, y, row, xMin, xMax, spans, spanCount);
            }
            else
            {
                const int left = std::max(xMin, ToIntClamped(std::ceil(l.x - 0.5)));
                const int right = std::min(xMax, ToIntClamped(std::floor(r.x - 0.5)));
                if (right >= left && spanCount < kMaxSpans)
                    spans[spanCount++] = Span{y, left, right - left + 1};
            }
            // Moves the crossing to the centre of the next scanline.
            l.x += l.dx;
            r.x += r.dx;
        }
    }
    mPolyEdges.clear();
    mPolyEdgeCount = 0;
    return spanCount;
}

void Graphics::FillPolygon(const Point* vertices, int count, bool convex)
{
    // A true result means the image has drawn the polygon itself. It receives the translation cut
    // to whole pixels, while the scan below keeps the fraction.
    if (convex &&
        mDestImage->FillPolygonAccelerated(vertices, count, &mClipRect, &mColor, mDrawMode,
                                           static_cast<int>(mTransX), static_cast<int>(mTransY), convex))
        return;
    if (count < 1)
        return;
    Span spans[kMaxSpans];
    const int n =
        ScanPolygon(vertices, count, spans, nullptr, 0, 0, 0, mClipRect.mX,
                    mClipRect.mX + mClipRect.mWidth - 1, mClipRect.mY, mClipRect.mY + mClipRect.mHeight - 1);
    mDestImage->FillSpans(spans, n, &mColor, mDrawMode);
}

void Graphics::FillPolygonAA(const Point* vertices, int count, bool convex)
{
    if (convex &&
        mDestImage->FillPolygonAccelerated(vertices, count, &mClipRect, &mColor, mDrawMode,
                                           static_cast<int>(mTransX), static_cast<int>(mTransY), convex))
        return;
    if (count < 1)
        return;

    // The map lies in destination pixels over the clipped area the spans can reach, so spans
    // and coverage always address the same pixels, whatever the translation.
    int minX = vertices[0].mX, maxX = minX, minY = vertices[0].mY, maxY = minY;
    for (int i = 1; i < count; ++i)
    {
        minX = std::min(minX, vertices[i].mX);
        maxX = std::max(maxX, vertices[i].mX);
        minY = std::min(minY, vertices[i].mY);
        maxY = std::max(maxY, vertices[i].mY);
    }
    const double tx = mTransX, ty = mTransY;
    const int x0 = std::max(mClipRect.mX, ToIntClamped(std::floor(minX + tx - 0.5)));
    const int x1 = std::min(mClipRect.mX + mClipRect.mWidth - 1, ToIntClamped(std::ceil(maxX + tx)));
    const int y0 = std::max(mClipRect.mY, ToIntClamped(std::ceil(minY - 0.5 + ty)));
    const int y1 = std::min(mClipRect.mY + mClipRect.mHeight - 1, ToIntClamped(std::floor(maxY - 0.5 + ty)));
    if (x1 < x0 || y1 < y0)
        return;
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;

    // One map per thread, reused by later calls, so its contents hold only until the next
    // antialiased fill on that thread.
    thread_local std::uint8_t staticMap[kStaticMapSize * kStaticMapSize];
    std::vector<std::uint8_t> allocated;
    std::uint8_t* map = staticMap;
    int stride = kStaticMapSize;
    if (width > kStaticMapSize || height > kStaticMapSize)
    {
        allocated.assign(static_cast<std::size_t>(width) * height, 0);
        map = allocated.data();
        stride = width;
    }
    else
    {
        // Only the part in use is cleared; the stride stays 256 even for a narrow polygon.
        for (int r = 0; r < height; ++r)
            std::fill_n(map + r * stride, width, std::uint8_t{0});
    }

    Span spans[kMaxSpans];
    // The map's bounds serve as the clip, which keeps coverage writes inside it.
    const int n = ScanPolygon(vertices, count, spans, map, x0, y0, stride, x0, x1, y0, y1);
    mDestImage->FillSpansWithCoverage(spans, n, &mColor, mDrawMode, map, x0, y0, stride, height);
}

} // namespace Tesk
