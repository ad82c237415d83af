// Which engine draws each fill, line and unscaled blit of a DDImage: the 3D device on the 3D
// draw surface, a DirectDraw copy, the surface writers, or the memory image.
#include "DDImage.h"

#include "Color.h"
#include "D3DInterface.h"
#include "DDInterface.h"
#include "Display3DDraws.h"
#include "DoubleRect.h"

#include <algorithm>

namespace Tesk
{

// Every drawing call here first asks Check3D: on the 3D draw surface the work goes to the
// Display3DDraws side of the device, found by a cast that gives null without a display or that
// interface, and the call ends there even if nothing could be drawn. Elsewhere a plain image with
// a surface goes to the surface writers, and MemoryImage takes most of the rest. Writing to the
// surface makes the memory copies stale, so those paths end in DeleteMemoryCopies. Straight lines
// become fills, and sub-pixel blits become rotated blits with angle zero.
Display3DDraws* DDImage::Draws3D() const
{
    return mDDInterface != nullptr ? dynamic_cast<Display3DDraws*>(mDDInterface->mD3DInterface) : nullptr;
}

// Reads the alpha flags as they stand and does not refresh them. While the display draws in 3D no
// image counts as plain, so ordinary images are then drawn in memory.
bool DDImage::Plain() const
{
    return !mHasAlpha && !mHasTrans && mDDInterface != nullptr && !mDDInterface->mIs3D;
}

// A true result tells the caller the polygon has been handed over and must not be filled again. It
// calls the device directly rather than through Draws3D, so it does not need the Display3DDraws
// interface. The unnamed last parameter has no effect.
bool DDImage::FillPolygonAccelerated(const Point* vertices, int count, const Rect* clip, const Color* color,
                                     int drawMode, int tx, int ty, bool)
{
    // Only the 3D screen fills polygons itself; elsewhere the caller fills in software.
    if (!Check3D(this) || mDDInterface->mD3DInterface == nullptr)
        return false;
    mDDInterface->mD3DInterface->FillPoly(vertices, count, clip, color, drawMode, tx, ty);
    return true;
}

void DDImage::FillRect(const Rect* rect, const Color* color, int drawMode)
{
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->FillRect(*rect, *color, drawMode);
        // There is no fall-through to software from the 3D surface: without a Display3DDraws the
        // fill is dropped.
        return;
    }
    // Plain tests these flags just below, so they have to be current first.
    UpdateAlphaFlags();
    // An image that can hold no surface is drawn in memory instead.
    if (!Plain() || GetSurface() == nullptr)
    {
        // The class name is needed: a bare FillRect would call this method again and recurse
        // without end.
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == 0)
        NormalFillRect(*rect, *color);
    else if (drawMode == 1)
        AdditiveFillRect(*rect, *color);
    // The surface now holds newer pixels than the copies in memory, which must not be used again.
    DeleteMemoryCopies();
}

// A horizontal or vertical line is a one-pixel-wide rectangle.
void DDImage::LineThroughFill(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    // Precondition: the two ends share an x or a y. A single point has both equal, takes the first
    // branch and becomes a 1 by 1 rectangle.
    Rect rect;
    if (y1 == y2)
    {
        rect.mX = static_cast<int>(std::min(x1, x2));
        rect.mY = static_cast<int>(y1);
        // Both ends are truncated before the subtraction and both end pixels are included. From x
        // 2.7 to 5.2, mX is 2 and the width is 5 - 2 + 1 = 4, covering pixels 2 to 5.
        rect.mWidth = static_cast<int>(std::max(x1, x2)) - rect.mX + 1;
        rect.mHeight = static_cast<int>(y2 - y1 + 1);
    }
    else
    {
        rect.mX = static_cast<int>(x1);
        rect.mY = static_cast<int>(std::min(y1, y2));
        // With equal x values this is always 1.
        rect.mWidth = static_cast<int>(x2 - x1 + 1);
        rect.mHeight = static_cast<int>(std::max(y1, y2)) - rect.mY + 1;
    }
    // FillRect refreshes the flags and drops the memory copies itself, so RouteLine returns
    // straight after this call.
    FillRect(&rect, color, drawMode);
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    RouteLine(x1, y1, x2, y2, color, drawMode, false);
}

// Smoothing matters only for a slanted line on a plain surface; straight lines are filled exactly
// as for DrawLine.
void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    RouteLine(x1, y1, x2, y2, color, drawMode, true);
}

// Off the surface, and on the 3D screen, the anti-aliased line is drawn as the plain one.
void DDImage::RouteLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode,
                        bool smooth)
{
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->DrawLine(x1, y1, x2, y2, *color, drawMode);
        return;
    }
    if (!Plain() || GetSurface() == nullptr)
    {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // The comparison is exact, so a line that is off by a fraction still goes to the line writers.
    if (y1 == y2 || x1 == x2)
    {
        LineThroughFill(x1, y1, x2, y2, color, drawMode);
        return;
    }
    UpdateAlphaFlags();
    if (drawMode == 0 && smooth)
        NormalDrawLineAA(x1, y1, x2, y2, *color);
    else if (drawMode == 0)
        NormalDrawLine(x1, y1, x2, y2, *color);
    else if (drawMode == 1 && smooth)
        AdditiveDrawLineAA(x1, y1, x2, y2, *color);
    else if (drawMode == 1)
        AdditiveDrawLine(x1, y1, x2, y2, *color);
    DeleteMemoryCopies();
}

void DDImage::Blit(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode)
{
    src->mDrawn = true;
    UpdateAlphaFlags();
    if (Check3D(this))
    {
        auto* ddSource = dynamic_cast<DDImage*>(src);
        Display3DDraws* draws = Draws3D();
        // A DirectDraw copy knows nothing of the transform stack, so it is allowed only when the
        // stack is empty. With no Display3DDraws there is no stack, and the copy stays possible.
        const bool transformed = draws != nullptr && !draws->TransformStackEmpty();
        // A plain copy cannot tint, add or blend, hence the tests for mode 0, white and no alpha.
        // Transparent pixels are no obstacle, since SurfaceCopy handles them with the source
        // colour key.
        if (ddSource != nullptr && ddSource->mSurface != nullptr && !transformed && drawMode == 0 &&
            *color == Color::White && !ddSource->mHasAlpha)
        {
            // RECT wants the edges one past the last pixel, not a size: x 10 with width 20 gives
            // left 10 and right 30.
            SurfaceCopy(ddSource, RECT{x, y, x + srcRect->mWidth, y + srcRect->mHeight},
                        RECT{srcRect->mX, srcRect->mY, srcRect->mX + srcRect->mWidth,
                             srcRect->mY + srcRect->mHeight});
            return;
        }
        if (draws != nullptr)
            draws->Blt(src, static_cast<float>(x), static_cast<float>(y), *srcRect, *color, drawMode, false);
        return;
    }
    // The cursor areas are drawn on their surfaces even while the display draws in 3D.
    const bool cursorArea = mDDInterface != nullptr && (this == mDDInterface->mOldCursorAreaImage ||
                                                        this == mDDInterface->mNewCursorAreaImage);
    // This is the test of Plain with one exception added for the two cursor images, which is why
    // Plain itself is not called.
    const bool onSurface =
        !mHasAlpha && !mHasTrans && mDDInterface != nullptr && (!mDDInterface->mIs3D || cursorArea);
    if (!onSurface || GetSurface() == nullptr)
    {
        MemoryImage::Blit(src, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == 0)
        NormalBlt(src, x, y, *srcRect, *color);
    else if (drawMode == 1)
        AdditiveBlt(src, x, y, *srcRect, *color);
    else if (drawMode == 2)
        Mode2Blt(src, x, y, *srcRect, *color);
    DeleteMemoryCopies();
}

void DDImage::BlitF(Image* src, float x, float y, const Rect* srcRect, const Rect* clip, const Color* color,
                    int drawMode)
{
    src->mDrawn = true;
    // BlitRotated refreshes the flags, applies the clip and chooses between surface and memory, so
    // none of that is repeated here.
    if (!Check3D(this))
    {
        // Sub-pixel placement is the unturned rotated blit.
        BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    Display3DDraws* draws = Draws3D();
    const DoubleRect dest(x, y, srcRect->mWidth, srcRect->mHeight);
    const DoubleRect inside = dest.Intersection(DoubleRect(clip->mX, clip->mY, clip->mWidth, clip->mHeight));
    if (draws == nullptr)
        return;
    // An intersection as large as the destination means nothing is cut off, and the cheaper
    // unclipped call will do. A 20 wide image at x 10.5 under a clip ending at 25 keeps only 14.5,
    // so it goes to BltClipF; an empty intersection draws nothing.
    if (inside.mWidth == dest.mWidth && inside.mHeight == dest.mHeight)
        draws->Blt(src, x, y, *srcRect, *color, drawMode, true);
    else if (inside.mWidth != 0 && inside.mHeight != 0)
        draws->BltClipF(src, x, y, *srcRect, *clip, *color, drawMode);
}

// Unlike Blit, there is no DirectDraw copy here even for an opaque white source: the 3D device
// mirrors through BltMirror, and the surface writers do it with their mirror flag.
void DDImage::BlitMirrored(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode)
{
    UpdateAlphaFlags();
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->BltMirror(src, static_cast<float>(x), static_cast<float>(y), *srcRect, *color, drawMode,
                             false);
        return;
    }
    // Mirrored blits have no memory form: whatever the image's flags, they go to the surface.
    if (drawMode == 0)
        NormalMirrorBlt(src, x, y, *srcRect, *color);
    else if (drawMode == 1)
        AdditiveMirrorBlt(src, x, y, *srcRect, *color);
    DeleteMemoryCopies();
}

} // namespace Tesk
