#pragma once
// Polygon clipping of vertex lists, one edge at a time, against a rectangle or the unit square
// of texture coordinates.

#include "D3DTLVertexList.h"
#include "Direct3DDevice.h"

namespace Tesk
{

class Rect;

// Coordinate index: 0 x, 1 y, 2 z, 3 tu, 4 tv.
float GetVertexCoord(const D3DTLVertex& vertex, int index);
// a + t (b - a) in x, y, tu and tv, and in each colour byte (truncated) when the diffuse colours
// differ; z, rhw and specular stay a's.
D3DTLVertex InterpolateVertex(const D3DTLVertex& a, const D3DTLVertex& b, float t);
// Keeps the part with coordinate >= limit (Min) or <= limit (Max); lists of fewer than 2 vertices
// give nothing.
void ClipPolygonMin(int index, float limit, const D3DTLVertexList& in, D3DTLVertexList& out);
void ClipPolygonMax(int index, float limit, const D3DTLVertexList& in, D3DTLVertexList& out);
// Clips against the rectangle (right and bottom edges included) and draws what is left as a fan.
void DrawPolyClipped(const Rect& clip, const D3DTLVertexList& list, Platform::Direct3DDevice7* device);
// Clips to 0 <= tu <= 1 and 0 <= tv <= 1, the result back in the list.
void ClipToUnitSquare(D3DTLVertexList& list);

} // namespace Tesk
