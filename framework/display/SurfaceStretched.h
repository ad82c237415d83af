#pragma once
// A source rectangle scaled by nearest pixels into a locked surface, from the source's
// premultiplied display-format pixels.

#include "SurfaceBlits.h"
#include "SurfaceTarget.h"

namespace Tesk
{

class Color;
class DoubleRect;
class Rect;

// srcOut (in source pixels) is drawn onto destOut; mirrored, its first column lands in destOut's
// last. Normal blends for draw mode 0, saturating addition otherwise.
void DrawStretched(const SurfaceTarget& target, const NativeSource& src, const DoubleRect& srcOut,
                   const Rect& destOut, const Color& colour, bool additive, bool mirror);

} // namespace Tesk
