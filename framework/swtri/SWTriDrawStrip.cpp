/*
 * Turns a triangle strip into filled pixels: a triangle with finite positions is clipped to the
 * rectangle, its polygon is converted to 16.16 and sent as a fan to the routine that the flags in
 * params select. The polygon array may point into the clip pool, so it has to be converted in full
 * before the next triangle is clipped; fixed then holds values of its own.
 */
#include "SWTriDrawStrip.h"

#include "SWTriClip.h"
#include "SWTriFixed.h"
#include "SWTriSpanTable.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tesk
{

namespace
{

// The polygon's right edge stays half a pixel inside the clip's end: the last column is drawn
// (its sample point lies left of the edge) and the walk's rounding, far below half a pixel,
// never reaches the column beyond. Rows are exact, so the bottom edge needs no margin.
constexpr double kRightMargin = 0.5;

double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

void SWTriDrawStripToBits(const TriVertex* vertices, int count, const SWTriStripParams& params)
{
    const double left = params.clip.mX;
    // A clip with mX 10 and mWidth 20 lets x run from 10 to 29.5. With mWidth 0 right falls below
    // left, and no vertex passes both sides.
    const double right = static_cast<double>(params.clip.mX) + params.clip.mWidth - kRightMargin;
    const double top = params.clip.mY;
    const double bottom = static_cast<double>(params.clip.mY) + params.clip.mHeight;
    const SWTriTextureInfo* texture = params.texture;
    const bool textured = texture != nullptr;
    const double texWidth = textured ? static_cast<float>(texture->width) : 0.0;
    const double texHeight = textured ? static_cast<float>(texture->height) : 0.0;

    const TriVertex* polygon[SWTRI_CLIP_POOL_SIZE];
    SWTriFixedVertex fixed[SWTRI_CLIP_POOL_SIZE];
    for (int j = 0; j + 2 < count; ++j)
    {
        // Odd triangles swap their last two vertices so that the whole strip turns the same way: j
        // = 1 gives 1, 3, 2.
        const TriVertex* triangle[3] = {&vertices[j], &vertices[j + ((j & 1) ? 2 : 1)],
                                        &vertices[j + ((j & 1) ? 1 : 2)]};
        // Must come before clipping, whose side tests count a NaN as inside.
        if (!SWTriFinite(*triangle[0]) || !SWTriFinite(*triangle[1]) || !SWTriFinite(*triangle[2]))
            continue;
        const unsigned n =
            SWTriClipTriangle(triangle, polygon, static_cast<float>(left), static_cast<float>(right),
                              static_cast<float>(top), static_cast<float>(bottom));
        bool drawable = n >= 3;
        for (unsigned i = 0; i < n && drawable; ++i)
        {
            const TriVertex& in = *polygon[i];
            drawable = SWTriFinite(in);
            SWTriFixedVertex& out = fixed[i];
            out = {};
            // A later clip stage interpolates x anew, so rounding can carry it slightly past a
            // side already cut; the clamp brings it back.
            out.x = SWTriToFixed(Clamp(in.x, left, right));
            out.y = SWTriToFixed(Clamp(in.y, top, bottom));
            if (textured)
            {
                out.u = std::isfinite(in.u) ? SWTriToFixed(static_cast<double>(in.u) * texWidth) : 0;
                out.v = std::isfinite(in.v) ? SWTriToFixed(static_cast<double>(in.v) * texHeight) : 0;
            }
            if (params.vertexColors)
            {
                out.a = static_cast<std::int32_t>(((in.color >> 24) & 0xFF) << 16);
                out.r = static_cast<std::int32_t>(((in.color >> 16) & 0xFF) << 16);
                out.g = static_cast<std::int32_t>(((in.color >> 8) & 0xFF) << 16);
                out.b = static_cast<std::int32_t>((in.color & 0xFF) << 16);
            }
        }
        if (!drawable)
            continue;
        for (unsigned k = 2; k < n; ++k)
        {
            // Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4. The copies are needed
            // because some modulated routines scale the vertex colours in place; a shared vertex 0
            // would be scaled again for each triangle.
            SWTriFixedVertex fan[3] = {fixed[0], fixed[k - 1], fixed[k]};
            SWTriDispatchTriangle(textured, params.blended, params.vertexColors, params.modulated, fan,
                                  params.destBits, params.destPitch, texture, params.color, params.destFormat,
                                  params.bilinear);
        }
    }
}

} // namespace Tesk
