#pragma once
// The drawing calls a display image hands to the 3D device while it is the display's 3D draw
// surface; the display's 3D layer (D3DInterface) draws them.

namespace Tesk
{

class Color;
class Image;
class Rect;

class Display3DDraws
{
public:
    virtual ~Display3DDraws() = default;

    virtual void FillRect(const Rect& rect, const Color& colour, int drawMode) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& colour, int drawMode) = 0;
    virtual void Blt(Image* src, float x, float y, const Rect& srcRect, const Color& colour, int drawMode,
                     bool linearFilter) = 0;
    // Translated and clipped to `clip`, filtered.
    virtual void BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip,
                          const Color& colour, int drawMode) = 0;
    virtual void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& colour,
                           int drawMode, bool linearFilter) = 0;
    virtual void BltRotated(Image* src, float x, float y, const Rect& clip, const Color& colour, int drawMode,
                            double angle, float centreX, float centreY, const Rect& srcRect) = 0;
    virtual void BltStretched(Image* src, const Rect& dest, const Rect& srcRect, const Rect& clip,
                              const Color& colour, int drawMode, bool fast, bool mirror) = 0;
    // No transform is pushed, so a plain surface copy lands where the draw would.
    virtual bool TransformStackEmpty() const = 0;
};

} // namespace Tesk
