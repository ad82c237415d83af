#pragma once

#include "TriVertex.h"

namespace Tesk
{

constexpr int SWTRI_CLIP_POOL_SIZE = 64;

// Clips the triangle against xMin <= x <= xMax, yMin <= y <= yMax (left, right, top, bottom).
// Writes the convex polygon (0 or 3 to 7 vertices, then a null entry) to out. Float rounding can
// bend a polygon, so out needs room for SWTRI_CLIP_POOL_SIZE entries. New vertices live in this thread's pool
// and stay valid until its next call.
unsigned SWTriClipTriangle(const TriVertex* const triangle[3], const TriVertex** out, float xMin, float xMax,
                           float yMin, float yMax);

// One clipping stage each: from the null-ended list in to out, returning the count.
unsigned SWTriClipEdgeMinX(const TriVertex** out, const TriVertex* const* in, float limit);
unsigned SWTriClipEdgeMaxX(const TriVertex** out, const TriVertex* const* in, float limit);
unsigned SWTriClipEdgeMinY(const TriVertex** out, const TriVertex* const* in, float limit);
unsigned SWTriClipEdgeMaxY(const TriVertex** out, const TriVertex* const* in, float limit);

// The point where the edge from outside to inside meets x = limit or y = limit, every attribute
// interpolated.
void SWTriIntersectAtX(const TriVertex* outside, const TriVertex* inside, TriVertex* result, float limit);
void SWTriIntersectAtY(const TriVertex* outside, const TriVertex* inside, TriVertex* result, float limit);

} // namespace Tesk
