// Presenting the frame, the software cursor and the display's services for images.
#include "Clock.h"
#include "CriticalSectionLock.h"
#include "D3DInterface.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DirectXErrors.h"
#include "Graphics.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

#include <cstring>

namespace Tesk
{

namespace
{

// The longest wait for the beam in either half of a split copy.
constexpr std::uint64_t kScanLineWaitMs = 200;

// RECT's right and bottom are exclusive, so position plus size is exact: a Rect at 10, 20 sized 30
// by 40 becomes 10, 20, 40, 60.
RECT ToRECT(const Rect& r)
{
    return RECT{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
}

} // namespace

// Holds the display lock for the whole present and raises mInRedraw, which lets SetCursorPos
// return without waiting. The cursor is put in just before the copy or flip, at the latest
// position asked for. Each way out after the flag is raised has to lower it again, or the cursor
// would move only with redraws from then on.
bool DDInterface::Redraw(const Rect* area)
{
    CriticalSectionLock lock(&mCritSect);
    if (!mInitialized)
        return false;
    mInRedraw = true;

    if (mIs3D)
    {
        // A pending 3D error costs exactly one frame: it is cleared here, so the next call tries
        // to present again.
        if (!gLastD3DError.empty())
        {
            gLastD3DError.clear();
            mInRedraw = false;
            return false;
        }
        if (mD3DInterface != nullptr)
            mD3DInterface->Flush();
    }

    // A window's primary is its client area, so client and screen coordinates are the same.
    Rect dest;
    Rect src;
    DWORD fxFlags = 0;
    // With aspect correction the picture is stretched, so an area in drawing coordinates no longer
    // matches the same pixels on the display; the whole frame is shown instead of the part.
    if (area == nullptr || mIsAspectCorrected)
    {
        dest = mPresentationRect;
        src = Rect(0, 0, mWidth, mHeight);
        // In a window the picture fills the entire client area, not just the presentation
        // rectangle. Where those two sizes differ, the copy has to stretch and asks for arithmetic
        // stretching.
        if (mIsWindowed)
        {
            const Rect client(0, 0, mDisplayWidth, mDisplayHeight);
            if (client.mWidth != dest.mWidth || client.mHeight != dest.mHeight)
                fxFlags = DDBLTFX_ARITHSTRETCHY;
            dest = client;
        }
    }
    else
    {
        dest = *area;
        src = *area;
    }
    if (mIsAspectCorrected)
        fxFlags = DDBLTFX_ARITHSTRETCHY;

    // Nothing is read through this lock. With DDLOCK_WAIT it is granted only when the surface is
    // no longer busy with a blit, so the frame is complete before it is copied.
    DDSURFACEDESC2 waitDesc{};
    if (mDrawSurface->Lock(nullptr, &waitDesc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) >= 0)
        mDrawSurface->Unlock(nullptr);

    const DDBLTFX fx{fxFlags, 0};
    const RECT destRect = ToRECT(dest);
    const RECT srcRect = ToRECT(src);
    // Waiting for the beam happens here only if the application does not sleep for it; with
    // mSleepForVSync set, the windowed branches copy at once.
    const bool hardVSync = mApp->mWaitForVSync && !mApp->mSleepForVSync;
    HRESULT result;
    const char* step;
    if (mIsWindowed && mDrawToVideoMemory)
    {
        if (hardVSync)
            mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        // The cursor thread may change mCursorX and mCursorY at any moment. Copying them once
        // fixes the spot that DrawCursor, and later the restore or move, work from.
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mSecondarySurface, false);
        result = mPrimarySurface->Blt(&destRect, mSecondarySurface, &srcRect, DDBLT_WAIT, &fx);
        step = "Redraw Windowed";
    }
    else if (mIsWindowed)
    {
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        DrawCursor(mDrawSurface, false);
        // Three failed split copies in a row end the attempts, since each may spend up to
        // kScanLineWaitMs under the lock. After that the frame is copied whole at the start of the
        // vertical blank.
        if (hardVSync && mScanLineMisses < 3)
            result = SplitCopy(destRect, srcRect, fx);
        else
        {
            if (hardVSync)
                mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
            result = mPrimarySurface->Blt(&destRect, mDrawSurface, &srcRect, DDBLT_WAIT, &fx);
        }
        if (mHasOldCursorArea)
        {
            RestoreCursorArea(mDrawSurface, false);
            mHasOldCursorArea = true;
        }
        step = "Redraw Windowed";
    }
    else if (mApp->mNoDraw || !mApp->mKeepFlipChain)
    {
        // No flip takes place here: the draw surface is copied directly onto the visible one.
        result = mPrimarySurface->Blt(&destRect, mDrawSurface, &srcRect, DDBLT_WAIT, &fx);
        step = "Redraw FullScreen Blt";
    }
    else
    {
        // When drawing goes to video memory the frame is already in the secondary surface.
        // Otherwise it is copied there first, which also covers whatever an earlier flip left in
        // that buffer.
        if (!mDrawToVideoMemory)
            mSecondarySurface->Blt(&destRect, mDrawSurface, &srcRect, DDBLT_WAIT, &fx);
        mCursorDrawnX = mCursorX;
        mCursorDrawnY = mCursorY;
        // The cursor must be in the back buffer before the flip. DrawCursor also saves the
        // background under it, which MoveCursor needs to shift the cursor on the primary between
        // frames.
        DrawCursor(mSecondarySurface, true);
        result = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        step = "Redraw FullScreen Flip";
    }
    mInRedraw = false;
    // CheckResult returns true on failure, hence the negation; it also records the step's name
    // with the error.
    return !CheckResult(result, step);
}

// Copies the upper half once the beam has passed below it and the lower half once the beam has
// left the picture, so that no tear shows. Both waits give up after kScanLineWaitMs.
HRESULT DDInterface::SplitCopy(const RECT& dest, const RECT& src, const DDBLTFX& fx)
{
    // Both rectangles are cut the same number of rows below their tops, so the two copies meet
    // without a gap or a shared row.
    const int half = mApp->mHeight / 2;
    const int split = dest.top + half;
    const std::uint64_t start = Platform::MonotonicMilliseconds();
    bool seenAbove = false;
    bool started = false;
    DWORD startLine = 0;
    while (Platform::MonotonicMilliseconds() - start < kScanLineWaitMs)
    {
        DWORD line = 0;
        const HRESULT polled = mDD->GetScanLine(&line);
        const bool blank = polled == DDERR_VERTICALBLANKINPROGRESS;
        // A poll error other than the vertical blank ends the wait at once and counts as a miss.
        if (polled < 0 && !blank)
            break;
        const bool onScreen = !blank && static_cast<int>(line) < mDesktopHeight;
        // The beam must first be seen above the split, so that the copy starts as it crosses and
        // not somewhere further down. With a split at 300, a first reading of 450 is passed over;
        // a later 20 arms the wait, and 301 then starts the copy.
        if (!seenAbove)
        {
            seenAbove = onScreen && split - static_cast<int>(line) > 0;
            continue;
        }
        if (blank || !onScreen || static_cast<int>(line) >= split)
        {
            started = true;
            // The second wait compares with this line to notice that the beam has wrapped to the
            // top. Zero, used for the blank, turns that comparison off, because no unsigned line
            // is below it.
            startLine = blank ? 0 : line;
            break;
        }
    }
    // The fallback still shows the frame, whole and at the start of the blank. The miss count it
    // raises is what makes Redraw give up on split copies.
    if (!started)
    {
        ++mScanLineMisses;
        mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        return mPrimarySurface->Blt(&dest, mDrawSurface, &src, DDBLT_WAIT, &fx);
    }

    mScanLineMisses = 0;
    const RECT upperDest{dest.left, dest.top, dest.right, split};
    const RECT upperSrc{src.left, src.top, src.right, src.top + half};
    mPrimarySurface->Blt(&upperDest, mDrawSurface, &upperSrc, DDBLT_WAIT, &fx);

    // Bounded, so that a device that stops reporting lines cannot hold the display lock for ever.
    const std::uint64_t lowerStart = Platform::MonotonicMilliseconds();
    while (Platform::MonotonicMilliseconds() - lowerStart < kScanLineWaitMs)
    {
        DWORD line = 0;
        // During the vertical blank GetScanLine returns an error too, so a failed poll only means
        // trying again until time runs out.
        if (mDD->GetScanLine(&line) < 0)
            continue;
        // A line smaller than the starting one means a new pass has begun: after a start at 301, a
        // reading of 5 ends the wait, as does any line at or below the picture's bottom. On a
        // timeout the lower half is copied all the same.
        if (line < startLine || static_cast<int>(line) >= dest.top + mHeight)
            break;
    }
    const RECT lowerDest{dest.left, split, dest.right, dest.bottom};
    const RECT lowerSrc{src.left, src.top + half, src.right, src.bottom};
    return mPrimarySurface->Blt(&lowerDest, mDrawSurface, &lowerSrc, DDBLT_WAIT, &fx);
}

// The position asked for is the middle of the cursor cell: with a cell of 64 by 64, centre 100,
// 100 gives a corner at 68, 68.
Rect DDInterface::CursorRect(int centreX, int centreY) const
{
    return Rect(centreX - mCursorWidth / 2, centreY - mCursorHeight / 2, mCursorWidth, mCursorHeight);
}

// Centres the image in the cursor cell whose corner is x, y; a 32-pixel image in a 64-pixel cell
// is moved in by 16. Callers make sure first that mCursorImage is not null.
void DDInterface::DrawCursorPicture(DDImage* target, int x, int y)
{
    Graphics g(target);
    g.DrawImage(mCursorImage, x + (mCursorWidth - mCursorImage->GetWidth()) / 2,
                y + (mCursorHeight - mCursorImage->GetHeight()) / 2);
}

// Draws the cursor at mCursorDrawnX and mCursorDrawnY, which the caller sets beforehand. In full
// screen the background is first saved in mOldCursorArea, and mHasOldCursorArea tells whether that
// worked.
void DDInterface::DrawCursor(Platform::DDSurface* surface, bool screenCoords)
{
    if (mCursorImage == nullptr || mPrimarySurface == nullptr)
    {
        mHasOldCursorArea = false;
        return;
    }
    const Rect cursor = CursorRect(mCursorDrawnX, mCursorDrawnY);
    Rect clipped = cursor.Intersection(mPresentationRect);
    // The same clipped area measured from the cell's corner, for use in the cell-sized surfaces.
    // At centre 10, 300 the 64-pixel cell starts at -22, 268; clipped at the left edge to 42 by
    // 64, its part starts at 22, 0.
    Rect part(clipped.mX - cursor.mX, clipped.mY - cursor.mY, clipped.mWidth, clipped.mHeight);
    Rect dest = clipped;
    static_cast<void>(screenCoords); // client and screen coordinates coincide (see Redraw)
    if (!mIsWindowed)
    {
        RECT partRect = ToRECT(part);
        RECT destRect = ToRECT(dest);
        const DDBLTFX fx{};
        HRESULT saved = mOldCursorArea->Blt(&partRect, surface, &destRect, DDBLT_WAIT, &fx);
        // A blit fails if its rectangle reaches outside the surface, so the area is clipped to the
        // primary's real size and the save tried once more.
        if (saved < 0)
        {
            DDSURFACEDESC2 desc{};
            mPrimarySurface->GetSurfaceDesc(&desc);
            clipped = clipped.Intersection(
                Rect(0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight)));
            part = Rect(clipped.mX - cursor.mX, clipped.mY - cursor.mY, clipped.mWidth, clipped.mHeight);
            dest = clipped;
            partRect = ToRECT(part);
            destRect = ToRECT(dest);
            saved = mOldCursorArea->Blt(&partRect, surface, &destRect, DDBLT_WAIT, &fx);
        }
        mHasOldCursorArea = saved >= 0;
    }
    // The window case draws through mScreenImage, whatever surface was passed.
    // SetDrawToVideoMemory binds that image to the secondary or the draw surface by the same flag
    // that Redraw chooses its source by.
    if (mIsWindowed || (surface == mDrawSurface && !mIs3D))
    {
        DrawCursorPicture(mScreenImage, cursor.mX, cursor.mY);
        return;
    }
    const RECT partRect = ToRECT(part);
    const RECT destRect = ToRECT(dest);
    const DDBLTFX fx{};
    // The cursor is put together off screen on a copy of the background and then reaches the
    // surface in one blit, so it is never seen half drawn. mOldCursorArea itself stays without a
    // cursor for later restores.
    mNewCursorArea->Blt(&partRect, mOldCursorArea, &partRect, DDBLT_WAIT, &fx);
    DrawCursorPicture(mNewCursorAreaImage, 0, 0);
    surface->Blt(&destRect, mNewCursorArea, &partRect, DDBLT_WAIT, &fx);
}

// Moves a cursor already on the surface without redrawing the frame. It relies on mOldCursorArea
// holding the clean background at the last drawn position, and leaves it holding the one at the
// new position.
void DDInterface::MoveCursor(Platform::DDSurface* surface, bool screenCoords, int x, int y)
{
    if (mCursorImage == nullptr || mPrimarySurface == nullptr)
    {
        mHasOldCursorArea = false;
        return;
    }
    static_cast<void>(screenCoords); // client and screen coordinates coincide (see Redraw)
    const DDBLTFX fx{};
    const Rect oldCursor = CursorRect(mCursorDrawnX, mCursorDrawnY);
    const Rect oldDest = oldCursor.Intersection(mPresentationRect);
    const Rect oldPart(oldDest.mX - oldCursor.mX, oldDest.mY - oldCursor.mY, oldDest.mWidth, oldDest.mHeight);
    const Rect newCursor = CursorRect(x, y);
    Rect newDest = newCursor.Intersection(mPresentationRect);
    Rect newPart(newDest.mX - newCursor.mX, newDest.mY - newCursor.mY, newDest.mWidth, newDest.mHeight);

    RECT newPartRect = ToRECT(newPart);
    RECT newDestRect = ToRECT(newDest);
    // Takes the background at the new place while the old cursor is still visible; the overlap is
    // put right below. A failed copy is retried with the area clipped to the primary's size, as in
    // DrawCursor.
    if (mNewCursorArea->Blt(&newPartRect, surface, &newDestRect, DDBLT_WAIT, &fx) < 0)
    {
        DDSURFACEDESC2 desc{};
        mPrimarySurface->GetSurfaceDesc(&desc);
        newDest =
            newDest.Intersection(Rect(0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight)));
        newPart = Rect(newDest.mX - newCursor.mX, newDest.mY - newCursor.mY, newDest.mWidth, newDest.mHeight);
        newPartRect = ToRECT(newPart);
        newDestRect = ToRECT(newDest);
        mNewCursorArea->Blt(&newPartRect, surface, &newDestRect, DDBLT_WAIT, &fx);
    }

    // Where the new area overlaps the old one the screen shows the old cursor; the saved
    // background is the true one there.
    const Rect overlap = Rect(x - mCursorDrawnX, y - mCursorDrawnY, mCursorWidth, mCursorHeight)
                             .Intersection(Rect(0, 0, mCursorWidth, mCursorHeight));
    if (overlap.mWidth > 0 || overlap.mHeight > 0)
    {
        // The overlap is measured in the old cell and shifted by the move to get its place in the
        // new one. Moving 10 to the right with a 64-pixel cell, columns 10 to 63 of the old cell
        // are columns 0 to 53 of the new.
        const RECT inNew = ToRECT(Rect(overlap.mX - (x - mCursorDrawnX), overlap.mY - (y - mCursorDrawnY),
                                       overlap.mWidth, overlap.mHeight));
        const RECT inOld = ToRECT(overlap);
        mNewCursorArea->Blt(&inNew, mOldCursorArea, &inOld, DDBLT_WAIT, &fx);
        // The new cursor is also drawn into the old background, so that erasing the old cursor
        // does not blank out the shared part for a moment.
        DrawCursorPicture(mOldCursorAreaImage, x - mCursorDrawnX, y - mCursorDrawnY);
    }

    const RECT oldPartRect = ToRECT(oldPart);
    const RECT oldDestRect = ToRECT(oldDest);
    surface->Blt(&oldDestRect, mOldCursorArea, &oldPartRect, DDBLT_WAIT, &fx);
    // The clean new background has to be kept before the cursor is drawn over it on the next line;
    // in the other order the next move would leave a cursor image behind.
    mOldCursorArea->Blt(nullptr, mNewCursorArea, nullptr, DDBLT_WAIT, &fx);
    DrawCursorPicture(mNewCursorAreaImage, 0, 0);
    surface->Blt(&newDestRect, mNewCursorArea, &newPartRect, DDBLT_WAIT, &fx);
    mCursorDrawnX = x;
    mCursorDrawnY = y;
}

// Puts the saved background back and drops the flag, so a second call does nothing until a
// background is saved again. It clips to the drawing size, as Redraw passes the draw surface.
void DDInterface::RestoreCursorArea(Platform::DDSurface* surface, bool screenCoords)
{
    if (!mHasOldCursorArea || mPrimarySurface == nullptr)
        return;
    static_cast<void>(screenCoords); // client and screen coordinates coincide (see Redraw)
    const Rect cursor = CursorRect(mCursorDrawnX, mCursorDrawnY);
    const Rect dest = cursor.Intersection(Rect(0, 0, mWidth, mHeight));
    const RECT part = ToRECT(Rect(dest.mX - cursor.mX, dest.mY - cursor.mY, dest.mWidth, dest.mHeight));
    const RECT destRect = ToRECT(dest);
    const DDBLTFX fx{};
    surface->Blt(&destRect, mOldCursorArea, &part, DDBLT_WAIT, &fx);
    mHasOldCursorArea = false;
}

// The position is stored before mInRedraw is tested, so even when this call returns early a redraw
// picks it up, the current one or the next. Testing before locking keeps the cursor thread from
// waiting out a present.
void DDInterface::SetCursorPos(int x, int y)
{
    mCursorX = x;
    mCursorY = y;
    if (mInRedraw)
        return;
    CriticalSectionLock lock(&mCritSect);
    // MoveCursor erases with the saved background, so it can be used only when there is one;
    // otherwise the cursor is drawn afresh.
    if (mHasOldCursorArea)
        MoveCursor(mPrimarySurface, true, x, y);
    else
    {
        mCursorDrawnX = x;
        mCursorDrawnY = y;
        DrawCursor(mPrimarySurface, true);
    }
}

// Returns true only if the image changed. Nothing is drawn here: the new picture appears with the
// next cursor draw or move. Only the pointer is kept, so the image must live for as long as it is
// set.
bool DDInterface::SetCursorImage(Image* image)
{
    CriticalSectionLock lock(&mCritSect);
    if (image == mCursorImage)
        return false;
    mCursorImage = image;
    return true;
}

// Besides creating the surface, each successful call refreshes gRGBOrder from the primary's
// format. On the not-initialized and pixel-format failures the caller gets a null surface.
HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, Platform::DDSurface** out)
{
    CriticalSectionLock lock(&mCritSect);
    if (mDD7 == nullptr)
    {
        *out = nullptr;
        return DDERR_NOTINITIALIZED;
    }
    const HRESULT result = mDD7->CreateSurface(desc, out);
    if (result < 0)
        return result;
    // While the primary itself is being created there may be none to ask yet, so the new surface
    // supplies the format.
    Platform::DDSurface* primary = mPrimarySurface != nullptr ? mPrimarySurface : *out;
    DDSURFACEDESC2 format{};
    primary->GetSurfaceDesc(&format);
    const DDPIXELFORMAT& pf = format.ddpfPixelFormat;
    // Masks of 0xFF for blue, 0xFF00 for green and 0xFF0000 for red give true.
    gRGBOrder = pf.dwBBitMask < pf.dwGBitMask && pf.dwGBitMask < pf.dwRBitMask;
    if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 32)
    {
        (*out)->Release();
        *out = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
    }
    return result;
}

void DDInterface::ClearSurface(Platform::DDSurface* surface)
{
    if (surface == nullptr)
        return;
    DDSURFACEDESC2 desc{};
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) < 0)
        return;
    auto* row = static_cast<std::uint8_t*>(desc.lpSurface);
    // Only the visible part of a row is cleared, 400 bytes for 100 pixels of 32 bits; the pointer
    // advances by lPitch, which may be larger.
    const std::size_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8 * desc.dwWidth;
    for (DWORD y = 0; y < desc.dwHeight; ++y, row += desc.lPitch)
        std::memset(row, 0, bytes);
    surface->Unlock(nullptr);
}

// Returns true for a failure, which is any negative HRESULT. A success leaves the previous error
// text in place.
bool DDInterface::CheckResult(HRESULT result, const char* step)
{
    if (result >= 0)
        return false;
    mErrorString = FormatString("%s: %s", step, DirectXErrorName(result).c_str());
    return true;
}

// The set holds plain pointers and does not own the images; adding one twice has no further
// effect.
void DDInterface::AddDDImage(DDImage* image)
{
    CriticalSectionLock lock(&mCritSect);
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    CriticalSectionLock lock(&mCritSect);
    mDDImageSet.erase(image);
}

// Replaces the screen image, so a pointer obtained earlier from GetScreenImage is invalid
// afterwards. If the secondary surface cannot be created, drawing stays on the draw surface even
// when `on` was true.
void DDInterface::SetDrawToVideoMemory(bool on)
{
    CriticalSectionLock lock(&mCritSect);
    mDrawToVideoMemory = on;
    if (mSecondarySurface == nullptr)
    {
        DDSURFACEDESC2 desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(mWidth);
        desc.dwHeight = static_cast<DWORD>(mHeight);
        desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
        // CreateSurface takes the display lock again, which works because the lock is recursive.
        if (CreateSurface(&desc, &mSecondarySurface) < 0)
            mDrawToVideoMemory = false;
    }
    delete mScreenImage;
    mScreenImage = new DDImage(this);
    mScreenImage->SetSurface(mDrawToVideoMemory ? mSecondarySurface : mDrawSurface);
    mScreenImage->mNoLock = mDrawToVideoMemory;
    mScreenImage->mVideoMemory = mDrawToVideoMemory;
    mScreenImage->ForceAlphaFlags(false, false);
}

void DDInterface::DeleteImageTexture(MemoryImage* image)
{
    CriticalSectionLock lock(&mCritSect);
    if (mD3DInterface != nullptr)
        mD3DInterface->DeleteImageTexture(image);
}

} // namespace Tesk
