#pragma once
// A source rectangle turned about a centre and sampled bilinearly into a locked surface.

#include "SurfaceBlits.h"
#include "SurfaceTarget.h"

namespace Tesk
{

class Color;
class DoubleRect;

struct RotatedBlit
{
    // Where the unturned rectangle's top-left would land, and the turning point from there.
    float x = 0;
    float y = 0;
    float centreX = 0;
    float centreY = 0;
    double angle = 0;
    int width = 0; // of the source rectangle
    int height = 0;
    // Normal blends for draw mode 0, saturating addition for any other.
    bool additive = false;
};

// `src` addresses the rectangle's top-left pixel (At(0)); `box` is the turned rectangle's
// bounding box, already inside the clip.
void DrawRotated(const SurfaceTarget& target, const ArgbSource& src, const RotatedBlit& blit,
                 const DoubleRect& box, const Color& colour);

} // namespace Tesk
