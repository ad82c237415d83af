#pragma once
// One colour written straight into a locked surface: rectangles, lines and anti-aliased lines,
// blended or added in the surface's own layout. The caller clips.

#include "SurfaceTarget.h"

namespace Tesk
{

class Color;
class Rect;

void NormalFill(const SurfaceTarget& target, const Rect& rect, const Color& colour);
void AdditiveFill(const SurfaceTarget& target, const Rect& rect, const Color& colour);
void NormalLine(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Color& colour);
void AdditiveLine(const SurfaceTarget& target, double x1, double y1, double x2, double y2,
                  const Color& colour);
// `height` is the image's height: the pixel below a step is drawn only above its last row.
void SmoothLine(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Color& colour,
                int height);

} // namespace Tesk
