// Rotated, sub-pixel and stretched blits of a DDImage: the 3D device on the 3D draw surface, a
// DirectDraw stretching copy, the surface's own rotated and stretched writers, or the memory
// image.
#include "DDImage.h"

#include "Color.h"
#include "DDInterface.h"
#include "Display3DDraws.h"
#include "DoubleRect.h"
#include "SurfaceRotated.h"
#include "SurfaceStretched.h"

namespace Tesk
{

// Each blit first settles which part is visible, then fetches the source pixels, and only then
// locks the surface, so a failure along the way leaves no lock to undo. Rotated blits read the
// source as ARGB or palette indices, while fast and mirrored stretches read display-format pixels
// through StretchIntoSurface. A smooth stretch is built in a scratch memory image and sent through
// Blit. The 3D device gets the caller's rectangles uncut, and so does the memory image.
void DDImage::BlitRotated(Image* src, float x, float y, const Rect* srcRect, const Rect* clip,
                          const Color* color, int drawMode, double angle, float centreX, float centreY)
{
    src->mDrawn = true;
    // Tested ahead of everything else, so with mNoLock set neither the 3D device nor the memory
    // image draws.
    if (mNoLock)
        return;
    UpdateAlphaFlags();
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->BltRotated(src, x, y, *clip, *color, drawMode, angle, centreX, centreY, *srcRect);
        return;
    }
    // An image that can hold no surface is drawn in memory instead.
    if (!Plain() || GetSurface() == nullptr)
    {
        MemoryImage::BlitRotated(src, x, y, srcRect, clip, color, drawMode, angle, centreX, centreY);
        return;
    }
    DoubleRect box;
    // x and y go in by address, so the blit below must use them as they are after this call. A
    // false result ends the call with nothing drawn.
    if (!GetRotatedBlitBounds(&x, &y, srcRect, clip, angle, &box, centreX, centreY))
        return;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
    {
        DeleteMemoryCopies();
        return;
    }
    source->UpdateAlphaFlags();
    // Index of the top left pixel of srcRect, counted row by row: in a source 64 wide, row 2 and
    // column 5 give 2 * 64 + 5 = 133. The casts come before the multiplication so that it is not
    // done in int. A negative mX or mY would wrap to a huge offset, so srcRect must start inside
    // the source.
    const std::size_t origin =
        static_cast<std::size_t>(srcRect->mY) * static_cast<std::size_t>(source->mWidth) +
        static_cast<std::size_t>(srcRect->mX);
    ArgbSource pixels;
    // Rows of the part being drawn lie a full source width apart, so the stride is not srcRect's
    // width.
    pixels.stride = source->mWidth;
    if (source->mColorTable != nullptr && source->mColorIndices != nullptr)
    {
        pixels.table = source->mColorTable;
        // Only the indices are moved to the origin; the table is looked up by index value and has
        // to stay at its start.
        pixels.indices = source->mColorIndices + origin;
    }
    else if (const std::uint32_t* bits = source->GetBits(); bits != nullptr)
    {
        pixels.bits = bits + origin;
    }
    else
    {
        // A source whose pixels cannot be had is not read.
        return;
    }
    if (BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    RotatedBlit blit;
    blit.x = x;
    blit.y = y;
    blit.centreX = centreX;
    blit.centreY = centreY;
    blit.angle = angle;
    blit.width = srcRect->mWidth;
    blit.height = srcRect->mHeight;
    // Any mode other than 0 adds here; StretchIntoSurface treats its mode the same way.
    blit.additive = drawMode != 0;
    DrawRotated(LockedTarget(), pixels, blit, box, *color);
    UnlockSurface();
    DeleteMemoryCopies();
}

// Last step shared by the fast and the mirrored stretch. The callers have already cut srcOut and
// destOut to the clip, and src must not be null.
void DDImage::StretchIntoSurface(MemoryImage* src, const DoubleRect& srcOut, const Rect& destOut,
                                 const Color& color, int drawMode, bool mirror)
{
    src->UpdateAlphaFlags();
    NativeSource native;
    native.native = src->GetNativeAlpha(mDDInterface);
    native.indices = src->mColorTable != nullptr ? src->mColorIndices : nullptr;
    native.stride = src->mWidth;
    // A source whose pixels cannot be had is not read.
    if (native.native == nullptr || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    DrawStretched(LockedTarget(), native, srcOut, destOut, color, drawMode != 0, mirror);
    UnlockSurface();
    DeleteMemoryCopies();
}

// The fast flag picks the route off the 3D surface: a filtered scratch image when it is false, a
// direct copy or the stretched writer when it is true.
void DDImage::BlitStretched(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                            const Color* color, int drawMode, bool fast)
{
    src->mDrawn = true;
    UpdateAlphaFlags();
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->BltStretched(src, *destRect, *srcRect, *clip, *color, drawMode, fast, false);
        return;
    }
    DoubleRect srcOut;
    Rect destOut;
    if (!GetStretchedBlitRects(srcRect, clip, destRect, &srcOut, &destOut))
        return;
    if (!fast)
    {
        if (mHasAlpha || mHasTrans || mDDInterface == nullptr || mDDInterface->mIs3D ||
            GetSurface() == nullptr)
        {
            // The memory version gets the original rectangles and the clip, not the cut ones.
            MemoryImage::BlitStretched(src, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        // The smooth stretch is made in memory and blitted like any other image.
        MemoryImage scratch(mOwner);
        // Only the part left after clipping is built, so a large stretch that is mostly hidden
        // needs a small scratch image.
        scratch.Create(destOut.mWidth, destOut.mHeight);
        const Rect whole(0, 0, destOut.mWidth, destOut.mHeight);
        // White and mode 0 leave the pixels as they are. The caller's colour and mode are applied
        // once, by the Blit below; passing them here as well would tint twice.
        scratch.BlitStretchedFiltered(src, &whole, &srcOut, &Color::White, 0);
        Blit(&scratch, destOut.mX, destOut.mY, &whole, color, drawMode);
        DeleteMemoryCopies();
        return;
    }
    // An image that can hold no surface is drawn in memory instead; no copy onto a missing
    // surface is attempted.
    if (GetSurface() == nullptr)
    {
        MemoryImage::BlitStretched(src, destRect, srcRect, clip, color, drawMode, true);
        return;
    }
    auto* ddSource = dynamic_cast<DDImage*>(src);
    // As in Blit, a copy can neither tint, add nor blend alpha. GetSurface comes last, so it is
    // called only for a source that meets the other conditions.
    if (ddSource != nullptr && *color == Color::White && drawMode == 0 && !ddSource->mHasAlpha &&
        ddSource->GetSurface() != nullptr)
    {
        // The fractional edges are truncated one by one, not the width: mX 1.6 and width 2.7 give
        // edges 1 and 4, three columns. Blt scales when the two rectangles differ in size.
        const RECT from{static_cast<int>(srcOut.mX), static_cast<int>(srcOut.mY),
                        static_cast<int>(srcOut.mX + srcOut.mWidth),
                        static_cast<int>(srcOut.mY + srcOut.mHeight)};
        const RECT to{destOut.mX, destOut.mY, destOut.mX + destOut.mWidth, destOut.mY + destOut.mHeight};
        // Even when the re-lock fails the surface holds the copy: the memory copies are stale.
        SurfaceCopy(ddSource, to, from);
        DeleteMemoryCopies();
        return;
    }
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
    {
        DeleteMemoryCopies();
        return;
    }
    StretchIntoSurface(source, srcOut, destOut, *color, drawMode, false);
}

// Off the 3D surface the fast flag changes nothing, and there is neither a smooth scratch image
// nor a direct copy, as SurfaceCopy has no way to mirror.
void DDImage::BlitStretchedMirrored(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                                    const Color* color, int drawMode, bool fast)
{
    src->mDrawn = true;
    UpdateAlphaFlags();
    if (Check3D(this))
    {
        if (Display3DDraws* draws = Draws3D())
            draws->BltStretched(src, *destRect, *srcRect, *clip, *color, drawMode, fast, true);
        return;
    }
    DoubleRect srcOut;
    Rect destOut;
    // Mirroring needs its own clipping, because cutting one side of the destination removes the
    // opposite side of the source.
    if (!GetMirroredStretchedBlitRects(srcRect, clip, destRect, &srcOut, &destOut))
        return;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
    {
        DeleteMemoryCopies();
        return;
    }
    StretchIntoSurface(source, srcOut, destOut, *color, drawMode, true);
}

} // namespace Tesk
