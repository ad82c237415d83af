// The surface writers of DDImage: fills, lines and unscaled blits drawn straight into the
// locked surface.
#include "DDImage.h"

#include "Color.h"
#include "DDInterface.h"
#include "SurfaceBlits.h"
#include "SurfaceFills.h"

namespace Tesk
{

namespace
{

// The source's display-format pixels with one kind of run bytes, or no pixels when it has none
// to give (a surface that may not or cannot be read).
NativeSource NativeOf(MemoryImage* src, NativeDisplay* display, std::uint8_t* runs)
{
    NativeSource s;
    s.native = src->GetNativeAlpha(display);
    s.indices = src->mColorTable != nullptr ? src->mColorIndices : nullptr;
    s.runs = runs;
    s.stride = src->mWidth;
    // Missing runs are reported as missing pixels, so callers need to test only native before they
    // lock.
    if (s.native == nullptr || s.runs == nullptr)
        s.native = nullptr;
    return s;
}

// For x 10, y 20, width 30 and height 40 the result is 10, 20, 40, 60: right and bottom lie one
// past the last pixel.
RECT RectOf(int x, int y, int width, int height)
{
    return RECT{x, y, x + width, y + height};
}

} // namespace

// Usable only between a successful BeginSurfaceWrite and UnlockSurface, since it is built from the
// description of the current lock. It also needs a display, which it dereferences unchecked.
SurfaceTarget DDImage::LockedTarget() const
{
    return MakeSurfaceTarget(mLockedDesc, *mDDInterface);
}

// DirectDraw will not blit to a locked surface, so a lock in force is lifted for the copy and
// taken again afterwards. Callers check first that both surfaces exist.
void DDImage::SurfaceCopy(DDImage* src, const RECT& destRect, const RECT& srcRect)
{
    const bool locked = mLockCount > 0;
    if (locked)
    {
        // Memory changes waiting for the unlock would otherwise land over the copy.
        SettleBits();
        // The surface is unlocked directly and mLockCount is left alone, so a lock taken twice
        // still counts as two after the re-lock.
        mSurface->Unlock(nullptr);
    }
    DDBLTFX fx{};
    // With the source key flag, pixels matching the source's colour key are left out of the copy.
    const DWORD flags = DDBLT_WAIT | (src->mHasTrans ? DDBLT_KEYSRC : 0);
    // Blt takes its rectangles by non-const pointer, so it gets local copies.
    RECT to = destRect;
    RECT from = srcRect;
    mSurface->Blt(&to, src->GetSurface(), &from, flags, &fx);
    // Locking again refills mLockedDesc, because the pixel address may differ from the one before
    // the copy.
    if (!locked || mSurface->Lock(nullptr, &mLockedDesc, DDLOCK_WAIT, nullptr) >= 0)
        return;
    // The surface is no longer locked: forget the lock so no writer uses its stale pointer.
    mLockCount = 0;
    mLockedDesc = DDSURFACEDESC2{};
}

void DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    // The pattern of most writers here: mNoLock is tested first so that no lock is tried, and only
    // a result of Locked is paired with UnlockSurface.
    if (mNoLock || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    NormalFill(LockedTarget(), rect, color);
    UnlockSurface();
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    if (mNoLock || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    AdditiveFill(LockedTarget(), rect, color);
    UnlockSurface();
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoLock || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    NormalLine(LockedTarget(), x1, y1, x2, y2, color);
    UnlockSurface();
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoLock || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    AdditiveLine(LockedTarget(), x1, y1, x2, y2, color);
    UnlockSurface();
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    if (BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    SmoothLine(LockedTarget(), x1, y1, x2, y2, color, mHeight);
    UnlockSurface();
}

void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

// Picks the cheapest way that still gives the right picture: straight ARGB for a volatile source,
// a DirectDraw or native copy for an untinted one without alpha, and alpha runs for the rest.
void DDImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    source->UpdateAlphaFlags();
    auto* ddSource = dynamic_cast<DDImage*>(src);
    const bool sourceInSurface = ddSource != nullptr && ddSource->mSurface != nullptr;
    const bool white = color == Color::White;

    // This path reads the source's own pixels and asks for neither display-format pixels nor run
    // bytes, so nothing has to be derived from a volatile source before it is drawn.
    if (source->mVolatile && !sourceInSurface && !mNoLock && white)
    {
        ArgbSource argb;
        argb.stride = source->mWidth;
        if (source->mColorTable != nullptr && source->mColorIndices != nullptr)
        {
            argb.table = source->mColorTable;
            // No offset is added, unlike in BlitRotated: BlitDirect receives srcRect and finds the
            // start itself.
            argb.indices = source->mColorIndices;
        }
        else if ((argb.bits = source->GetBits()) == nullptr)
            return;
        if (BeginSurfaceWrite() != SurfaceWrite::Locked)
            return;
        BlitDirect(LockedTarget(), argb, x, y, srcRect);
        UnlockSurface();
        return;
    }

    if (!source->mHasAlpha && white)
    {
        // A source in video memory is not copied this way onto a surface outside it; that case
        // goes on to the native copy below.
        if (sourceInSurface && !(ddSource->mVideoMemory && !mVideoMemory))
        {
            if (GetSurface() != nullptr)
                SurfaceCopy(ddSource, RectOf(x, y, srcRect.mWidth, srcRect.mHeight),
                            RectOf(srcRect.mX, srcRect.mY, srcRect.mWidth, srcRect.mHeight));
            return;
        }
        if (mNoLock)
            return;
        const NativeSource native = NativeOf(source, mDDInterface, source->GetRLAlpha());
        if (native.native == nullptr || BeginSurfaceWrite() != SurfaceWrite::Locked)
            return;
        BlitNativeCopy(LockedTarget(), native, x, y, srcRect, source->mHasTrans);
        UnlockSurface();
        return;
    }

    // Reached by sources with alpha and also by opaque ones that need a tint, since the copies
    // above cannot change colour.
    AlphaRunsWrite(source, x, y, srcRect, color, false);
}

// Expects the caller to have refreshed the source's alpha flags, as NormalBlt and NormalMirrorBlt
// do.
void DDImage::AlphaRunsWrite(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color,
                             bool mirror)
{
    // Tested before NativeOf, so no pixels or runs are prepared for a blit that cannot be drawn.
    if (mNoLock)
        return;
    const NativeSource native = NativeOf(src, mDDInterface, src->GetRLAlpha());
    if (native.native == nullptr || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    BlitAlphaRuns(LockedTarget(), native, x, y, srcRect, color, mirror);
    UnlockSurface();
}

// One body for the additive, mode 2 and mirrored additive blits, which differ only in the mirror
// flag. The source is marked as drawn even if the call then gives up.
void DDImage::AdditiveWrite(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (mNoLock || source == nullptr)
        return;
    source->UpdateAlphaFlags();
    // The additive runs are a separate set from the alpha runs and are asked for with the display.
    const NativeSource native = NativeOf(source, mDDInterface, source->GetRLAdditive(mDDInterface));
    if (native.native == nullptr || BeginSurfaceWrite() != SurfaceWrite::Locked)
        return;
    BlitAdditiveRuns(LockedTarget(), native, x, y, srcRect, color, mirror);
    UnlockSurface();
}

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    AdditiveWrite(src, x, y, srcRect, color, false);
}

// Draw mode 2 adds on a surface.
void DDImage::Mode2Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    AdditiveWrite(src, x, y, srcRect, color, false);
}

void DDImage::AdditiveMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    AdditiveWrite(src, x, y, srcRect, color, true);
}

// Always goes through the alpha runs, even for an opaque white source that NormalBlt would copy,
// because the copy routes take no mirror flag.
void DDImage::NormalMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    source->UpdateAlphaFlags();
    AlphaRunsWrite(source, x, y, srcRect, color, true);
}

} // namespace Tesk
