/*
 * Cuts a triangle down to an axis-aligned rectangle, one side of the rectangle after another.
 * Null-ended lists of vertex pointers pass from stage to stage; an entry points either to one of
 * the caller's vertices or to a crossing point made in the per-thread pool. The four small structs
 * supply the side test and the intersection for the loop in ClipEdge. SWTriClipTriangle restarts
 * the pool, so on one thread a polygon has to be used up before the next triangle is clipped.
 */
#include "SWTriClip.h"

#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

// Per thread, so that images drawn on different threads never share new vertices.
thread_local TriVertex gSWTriClipPool[SWTRI_CLIP_POOL_SIZE];
thread_local unsigned gSWTriClipPoolCount = 0;

// Blends one colour byte from p to q and returns it already shifted back into place, so that the
// caller can OR four results. The fraction is cut off: 16 to 33 at t 0.5 gives 24.5 and so 24.
std::uint32_t Channel(std::uint32_t p, std::uint32_t q, double t, int shift)
{
    const double a = static_cast<double>((p >> shift) & 0xFF);
    const double b = static_cast<double>((q >> shift) & 0xFF);
    const double c = (b - a) * t + a;
    // Only a t far outside 0..1 (from non-finite or huge input) could leave the byte.
    if (!(c > 0.0))
        return 0;
    return (c >= 255.0 ? 255u : static_cast<std::uint32_t>(c)) << shift;
}

void Interpolate(const TriVertex* p, const TriVertex* q, TriVertex* result, double t)
{
    result->x = static_cast<float>((static_cast<double>(q->x) - p->x) * t + p->x);
    result->y = static_cast<float>((static_cast<double>(q->y) - p->y) * t + p->y);
    result->u = static_cast<float>((static_cast<double>(q->u) - p->u) * t + p->u);
    result->v = static_cast<float>((static_cast<double>(q->v) - p->v) * t + p->v);
    result->color = Channel(p->color, q->color, t, 24) | Channel(p->color, q->color, t, 16) |
                    Channel(p->color, q->color, t, 8) | Channel(p->color, q->color, t, 0);
}

// Outside tests of the four stages; a comparison with NaN counts as inside.
struct MinX
{
    static bool Outside(const TriVertex* v, float limit) { return v->x < limit; }
    static void Intersect(const TriVertex* o, const TriVertex* i, TriVertex* r, float limit)
    {
        SWTriIntersectAtX(o, i, r, limit);
    }
};
struct MaxX
{
    static bool Outside(const TriVertex* v, float limit) { return v->x > limit; }
    static void Intersect(const TriVertex* o, const TriVertex* i, TriVertex* r, float limit)
    {
        SWTriIntersectAtX(o, i, r, limit);
    }
};
struct MinY
{
    static bool Outside(const TriVertex* v, float limit) { return v->y < limit; }
    static void Intersect(const TriVertex* o, const TriVertex* i, TriVertex* r, float limit)
    {
        SWTriIntersectAtY(o, i, r, limit);
    }
};
struct MaxY
{
    static bool Outside(const TriVertex* v, float limit) { return v->y > limit; }
    static void Intersect(const TriVertex* o, const TriVertex* i, TriVertex* r, float limit)
    {
        SWTriIntersectAtY(o, i, r, limit);
    }
};

TriVertex* NewVertex()
{
    // Takes the next slot without a bounds test. Even if rounding made as many edges cross as
    // possible, the lists of one triangle could grow only 3, 4, 6, 9, 13, which takes 2 + 4 + 6 +
    // 8 = 20 slots.
    return &gSWTriClipPool[gSWTriClipPoolCount++];
}

// One Sutherland-Hodgman pass. out and in must be different arrays, since a vertex can put two
// entries in out before the next one is read. With A outside and B and C inside, the result is AB,
// B, C, CA: four entries.
template <typename Edge> unsigned ClipEdge(const TriVertex** out, const TriVertex* const* in, float limit)
{
    unsigned n = 0;
    if (in[0] == nullptr)
    {
        out[0] = nullptr;
        return 0;
    }
    for (unsigned i = 0; in[i] != nullptr; ++i)
    {
        const TriVertex* s = in[i];
        const TriVertex* next = in[i + 1] != nullptr ? in[i + 1] : in[0];
        const bool sOut = Edge::Outside(s, limit);
        const bool nOut = Edge::Outside(next, limit);
        if (!sOut)
            out[n++] = s;
        if (sOut != nOut)
        {
            TriVertex* crossing = NewVertex();
            // The outside end goes first whichever way the edge is walked, so two triangles that
            // share the edge get exactly the same crossing point.
            if (sOut)
                Edge::Intersect(s, next, crossing, limit);
            else
                Edge::Intersect(next, s, crossing, limit);
            out[n++] = crossing;
        }
    }
    out[n] = nullptr;
    return n;
}

} // namespace

void SWTriIntersectAtX(const TriVertex* outside, const TriVertex* inside, TriVertex* result, float limit)
{
    // The ends lie on different sides of limit, so the divisor is not 0. From x = -2 outside to 6
    // inside with limit 0, t is 2 / 8 = 0.25.
    const float t = static_cast<float>((static_cast<double>(limit) - outside->x) /
                                       (static_cast<double>(inside->x) - outside->x));
    Interpolate(outside, inside, result, t);
    // On the edge exactly: a hair inside would lose the pixels whose centres lie on it.
    result->x = limit;
}

void SWTriIntersectAtY(const TriVertex* outside, const TriVertex* inside, TriVertex* result, float limit)
{
    const float t = static_cast<float>((static_cast<double>(limit) - outside->y) /
                                       (static_cast<double>(inside->y) - outside->y));
    Interpolate(outside, inside, result, t);
    // On the edge exactly: a hair inside would lose the pixels whose centres lie on it.
    result->y = limit;
}

unsigned SWTriClipEdgeMinX(const TriVertex** out, const TriVertex* const* in, float limit)
{
    return ClipEdge<MinX>(out, in, limit);
}

unsigned SWTriClipEdgeMaxX(const TriVertex** out, const TriVertex* const* in, float limit)
{
    return ClipEdge<MaxX>(out, in, limit);
}

unsigned SWTriClipEdgeMinY(const TriVertex** out, const TriVertex* const* in, float limit)
{
    return ClipEdge<MinY>(out, in, limit);
}

unsigned SWTriClipEdgeMaxY(const TriVertex** out, const TriVertex* const* in, float limit)
{
    return ClipEdge<MaxY>(out, in, limit);
}

unsigned SWTriClipTriangle(const TriVertex* const triangle[3], const TriVertex** out, float xMin, float xMax,
                           float yMin, float yMax)
{
    gSWTriClipPoolCount = 0;
    const TriVertex* input[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    const TriVertex* work[SWTRI_CLIP_POOL_SIZE];
    // A stage yields either no vertices or at least 3, because a pair of crossings comes with at
    // least one inside vertex. After an early return out holds no usable polygon, so callers must
    // go by the count.
    if (SWTriClipEdgeMinX(work, input, xMin) < 3)
        return 0;
    if (SWTriClipEdgeMaxX(out, work, xMax) < 3)
        return 0;
    if (SWTriClipEdgeMinY(work, out, yMin) < 3)
        return 0;
    const unsigned n = SWTriClipEdgeMaxY(out, work, yMax);
    return n < 3 ? 0 : n;
}

} // namespace Tesk
