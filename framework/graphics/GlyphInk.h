#pragma once

#include "Rect.h"

namespace Tesk
{

class MemoryImage;

// The smallest part of r (a rectangle inside the image) that holds every pixel of the image with
// an alpha other than 0; width and height 0 when there is none. r itself when the image holds its
// pixels in neither words nor a palette.
Rect InkBounds(const MemoryImage& image, const Rect& r);

} // namespace Tesk
