// The draws display images route to the 3D device, in the form the routing hands them over.
#include "D3DInterface.h"

#include "Color.h"
#include "MemoryImage.h"
#include "Rect.h"

namespace Tesk
{

namespace
{

// Only pictures with pixels in memory become textures.
MemoryImage* Pixels(Image* image)
{
    // The cast gives null for a null image as well as for one of another class, and the routed
    // draws then do nothing.
    return dynamic_cast<MemoryImage*>(image);
}

} // namespace

// Taking the addresses selects the overload with pointers, which does the drawing. They are never
// null here, so the defaults for a missing rectangle do not come into play on the routed calls.
void D3DInterface::FillRect(const Rect& rect, const Color& colour, int drawMode)
{
    FillRect(&rect, &colour, drawMode);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& colour, int drawMode)
{
    DrawLine(x1, y1, x2, y2, &colour, drawMode);
}

void D3DInterface::Blt(Image* src, float x, float y, const Rect& srcRect, const Color& colour, int drawMode,
                       bool linearFilter)
{
    // The narrowed image type and the pointers select the other overload; passing the arguments
    // through unchanged would call this one again.
    if (MemoryImage* image = Pixels(src))
        Blt(image, x, y, &srcRect, &colour, drawMode, linearFilter);
}

// The routed form has both rectangles, whereas the pointer form also accepts null for either of
// them.
void D3DInterface::BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip,
                            const Color& colour, int drawMode)
{
    if (MemoryImage* image = Pixels(src))
        BltClipF(image, x, y, &srcRect, &clip, &colour, drawMode);
}

void D3DInterface::BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& colour,
                             int drawMode, bool linearFilter)
{
    if (MemoryImage* image = Pixels(src))
        BltMirror(image, x, y, &srcRect, &colour, drawMode, linearFilter);
}

// The source rectangle comes last here, after the centre, while the clip rectangle sits where
// other blits have their source.
void D3DInterface::BltRotated(Image* src, float x, float y, const Rect& clip, const Color& colour,
                              int drawMode, double angle, float centreX, float centreY, const Rect& srcRect)
{
    if (MemoryImage* image = Pixels(src))
        BltRotated(image, x, y, &clip, &colour, drawMode, angle, centreX, centreY, &srcRect);
}

// An image without pixels in memory is skipped silently, with no result to tell the caller.
void D3DInterface::BltStretched(Image* src, const Rect& dest, const Rect& srcRect, const Rect& clip,
                                const Color& colour, int drawMode, bool fast, bool mirror)
{
    if (MemoryImage* image = Pixels(src))
        BltStretched(image, &dest, &srcRect, &clip, &colour, drawMode, fast, mirror);
}

} // namespace Tesk
