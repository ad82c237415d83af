#pragma once

namespace Tesk
{

class DDImage;

// Whether a display image already keeps its pixels in a display surface. Display images on this
// branch keep no surface yet, so the answer is always no; the display back end gives the real
// answer once its images own surfaces.
bool DDImageHasSurface(const DDImage* image);

} // namespace Tesk
