/*
 * Cuts polygons down to a rectangle or to the unit square of texture coordinates, one boundary at
 * a time. Each pass walks the polygon's edges, keeps the vertices on the inner side and adds an
 * interpolated vertex wherever an edge crosses the limit. The output of one pass is the input of
 * the next, so two lists take turns and must never be the same object within a pass. Colours and
 * texture coordinates are interpolated with the position, so the remaining part looks as it did
 * before.
 */
#include "D3DPolyClip.h"

#include "D3DInterface.h"
#include "Rect.h"

namespace Tesk
{

namespace
{

// A vertex exactly on the limit counts as inside, so a polygon touching the boundary is not cut
// there.
template <bool Min> bool Inside(const D3DTLVertex& v, int index, float limit)
{
    const float c = GetVertexCoord(v, index);
    return Min ? c >= limit : c <= limit;
}

// Handles one edge and adds at most two vertices: the crossing point, then current if it is
// inside. previous is not added, as it was current for the edge before.
template <bool Min>
void ClipEdge(int index, float limit, const D3DTLVertex& previous, const D3DTLVertex& current,
              D3DTLVertexList& out)
{
    const bool previousIn = Inside<Min>(previous, index, limit);
    const bool currentIn = Inside<Min>(current, index, limit);
    if (previousIn != currentIn)
    {
        const float p = GetVertexCoord(previous, index);
        const float c = GetVertexCoord(current, index);
        // The two ends lie on different sides, so c - p is not zero. From 90 to 110 with limit
        // 100, t is 0.5.
        out.Add(InterpolateVertex(previous, current, (limit - p) / (c - p)));
    }
    if (currentIn)
        out.Add(current);
}

template <bool Min> void ClipPolygon(int index, float limit, const D3DTLVertexList& in, D3DTLVertexList& out)
{
    // Clearing comes first, so in and out must be different lists.
    out.Clear();
    if (in.mCount < 2)
        return;
    // The closing edge from the last vertex to the first is taken first; without it the outline
    // would stay open.
    ClipEdge<Min>(index, limit, in[in.mCount - 1], in[0], out);
    for (int i = 1; i < in.mCount; ++i)
        ClipEdge<Min>(index, limit, in[i - 1], in[i], out);
}

std::uint32_t InterpolateColor(std::uint32_t a, std::uint32_t b, float t)
{
    if (a == b)
        return a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float from = static_cast<float>((a >> shift) & 0xFF);
        const float to = static_cast<float>((b >> shift) & 0xFF);
        out |= (static_cast<std::uint32_t>(static_cast<int>(from + t * (to - from))) & 0xFF) << shift;
    }
    return out;
}

} // namespace

float GetVertexCoord(const D3DTLVertex& vertex, int index)
{
    switch (index)
    {
    case 0:
        return vertex.x;
    case 1:
        return vertex.y;
    case 2:
        return vertex.z;
    case 3:
        return vertex.tu;
    default:
        return vertex.tv;
    }
}

D3DTLVertex InterpolateVertex(const D3DTLVertex& a, const D3DTLVertex& b, float t)
{
    D3DTLVertex out = a;
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    out.tu = a.tu + t * (b.tu - a.tu);
    out.tv = a.tv + t * (b.tv - a.tv);
    out.diffuse = InterpolateColor(a.diffuse, b.diffuse, t);
    return out;
}

void ClipPolygonMin(int index, float limit, const D3DTLVertexList& in, D3DTLVertexList& out)
{
    ClipPolygon<true>(index, limit, in, out);
}

void ClipPolygonMax(int index, float limit, const D3DTLVertexList& in, D3DTLVertexList& out)
{
    ClipPolygon<false>(index, limit, in, out);
}

void DrawPolyClipped(const Rect& clip, const D3DTLVertexList& list, Platform::Direct3DDevice7* device)
{
    D3DTLVertexList a;
    D3DTLVertexList b;
    // The passes alternate between a and b, and the fourth leaves its result in b.
    ClipPolygonMin(0, static_cast<float>(clip.mX), list, a);
    ClipPolygonMin(1, static_cast<float>(clip.mY), a, b);
    ClipPolygonMax(0, static_cast<float>(clip.mX + clip.mWidth), b, a);
    ClipPolygonMax(1, static_cast<float>(clip.mY + clip.mHeight), a, b);
    // Fewer than three vertices enclose no area, as when the polygon lies wholly outside.
    if (b.mCount > 2)
        D3DCheckResult(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, b.mVertices,
                                             static_cast<DWORD>(b.mCount), 0),
                       "DrawPrimitive (Tri) 2");
}

void ClipToUnitSquare(D3DTLVertexList& list)
{
    // An even number of passes brings the result back into list.
    D3DTLVertexList other;
    ClipPolygonMin(3, 0.0f, list, other);
    ClipPolygonMin(4, 0.0f, other, list);
    ClipPolygonMax(3, 1.0f, list, other);
    ClipPolygonMax(4, 1.0f, other, list);
}

} // namespace Tesk
