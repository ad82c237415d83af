/*
 * Declares the common base through which drawing code handles pictures without knowing how their
 * pixels are stored. The cel queries derive source rectangles from the size and the grid, and
 * callers pass such rectangles to the virtual blit slots of a destination image. The base class
 * holds no pixels, so a subclass overrides the slots it can support.
 */
#pragma once

#include "Rect.h"

#include <cstdint>
#include <string>

namespace Tesk
{

class AnimationInfo;
class Color;
class Matrix3;
class Point;
struct Span;
struct TriVertex;

// The abstract picture: a size, a grid of cels, an optional cel animation and the drawing
// slots that subclasses with pixels implement. It is both the source and the target of blits.
class Image
{
public:
    bool mDrawn = false;
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    // The grid divides the whole picture into cels of equal size; the defaults make the picture
    // one single cel.
    int mRows = 1;
    int mColumns = 1;
    // Owned and deleted by the destructor; null means that the picture is not animated.
    AnimationInfo* mAnimation = nullptr;

    Image();
    Image(const Image& other);
    // Assignment is ruled out because a memberwise copy would leave two images deleting one
    // animation.
    Image& operator=(const Image&) = delete;
    // Virtual because images are deleted through Image pointers, for example by the font layers.
    virtual ~Image();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    Rect GetCelRect(int cel) const;
    Rect GetCelRect(int column, int row) const;
    // Gives cel 0 when there is no animation.
    int GetAnimCel(int time) const;
    Rect GetAnimCelRect(int time) const;

    // Drawing slots; a Color* argument is the tint, Color::White meaning untinted.
    virtual bool FillPolygonAccelerated(const Point* vertices, int count, const Rect* clip,
                                        const Color* color, int drawMode, int tx, int ty, bool convex);
    virtual void FillRect(const Rect* rect, const Color* color, int drawMode);
    virtual void DrawRect(const Rect* rect, const Color* color, int drawMode);
    virtual void ClearRect(const Rect* rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color* color, int drawMode);
    // Takes no clip: the polygon code clips its spans before passing them.
    virtual void FillSpans(const Span* spans, int count, const Color* color, int drawMode);
    // The map's first byte belongs to destination pixel (coverX, coverY). coverWidth is the
    // distance in bytes between rows and may exceed the width of the shape, so rows must be
    // stepped by it. The map is the caller's scratch memory and must not be kept after the call.
    virtual void FillSpansWithCoverage(const Span* spans, int count, const Color* color, int drawMode,
                                       const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                       int coverHeight);
    virtual void Blit(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode);
    virtual void BlitF(Image* src, float x, float y, const Rect* srcRect, const Rect* clip,
                       const Color* color, int drawMode);
    virtual void BlitRotated(Image* src, float x, float y, const Rect* srcRect, const Rect* clip,
                             const Color* color, int drawMode, double angle, float centreX, float centreY);
    virtual void BlitStretched(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                               const Color* color, int drawMode, bool fast);
    virtual void BlitMatrix(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip,
                            const Color* color, int drawMode, const Rect* srcRect, bool linearFilter);
    // Each element of triangles is a group of three vertices; count is the number of triangles.
    virtual void BlitTriangles(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                               const Color* color, int drawMode, float tx, float ty, bool linearFilter);
    virtual void BlitMirrored(Image* src, int x, int y, const Rect* srcRect, const Color* color,
                              int drawMode);
    virtual void BlitStretchedMirrored(Image* src, const Rect* destRect, const Rect* srcRect,
                                       const Rect* clip, const Color* color, int drawMode, bool fast);
};

} // namespace Tesk
