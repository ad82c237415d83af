/*
 * Keeps drawing surfaces in ordinary memory and shows the primary one by handing its pixels to the
 * window system. DirectDraw creates the surfaces and tracks them without owning a reference; a
 * surface holds references to its back buffer, clipper, palette and the sources it still has to
 * copy from. Fills and copies on 32-bit surfaces may be put off as waiting pieces, so code that
 * touches mPixels first writes the pieces it depends on, and code that changes mPixels first
 * completes copies other surfaces still want from it. Blt on a primary and Flip end in Present,
 * which marks the surface lost when the window system cannot show the frame.
 */
#include "DirectDraw.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "DisplaySettings.h"
#include "WindowSystem.h"

namespace Platform
{

namespace
{

// At 4 bytes a pixel this side gives a pitch of 65552 bytes, so pitch and coordinate sums stay
// well within an int.
constexpr int kMaxSurfaceSide = 16384;

int BytesPerPixel(const DDPIXELFORMAT& format)
{
    return static_cast<int>(format.dwRGBBitCount / 8);
}

bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b)
{
    // The flags are not compared, so two 8-bit palettised surfaces with equal masks match whatever
    // palettes they carry, and Blt copies their indices unchanged.
    return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask;
}

uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 2:
        return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 3:
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default:
        // The top byte is widened before its shift, since shifting a promoted int by 24 could run
        // into the sign bit.
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
    }
}

void WritePixel(uint8_t* p, int bytes, uint32_t value)
{
    // Lowest byte first, the order ReadPixel expects: a 24-bit 0x112233 is stored as 33 22 11.
    // Bits above the pixel's size are dropped.
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool RectInside(const RECT& r, int width, int height)
{
    // Right and bottom are exclusive, and an empty rectangle passes, so callers must cope with
    // zero width or height.
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left <= r.right &&
           r.top <= r.bottom;
}

// One channel of a pixel widened to 8 bits, its top bits repeated below it (5-bit 31 gives 255).
uint32_t Channel8(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = LowestBit(mask);
    const int bits = 32 - __builtin_clz(mask) - shift;
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8)
        return value >> (bits - 8);
    // The value moves to the top of the byte and its copies fill the rest. For the 6-bit green
    // mask 0x07E0, value 32 becomes 128, then 128 | (128 >> 6) = 130, and 63 becomes 255. Narrow
    // channels take more rounds, as each adds at least `bits` filled bits.
    uint32_t wide = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
        wide |= wide >> bits;
    return wide & 0xFF;
}

int64_t MicrosecondsNow()
{
    // A steady clock keeps the simulated beam from jumping when the wall clock is set. GetScanLine
    // and WaitForVerticalBlank both read it, so they agree on where a refresh starts.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

DDPIXELFORMAT PixelFormatOfDepth(int bits)
{
    DDPIXELFORMAT format{};
    switch (bits)
    {
    case 16:
        format = GetDisplaySettings().sixteenBitIs555 ? DDPIXELFORMAT{16, 0x7C00, 0x03E0, 0x001F, 0, 0}
                                                      : DDPIXELFORMAT{16, 0xF800, 0x07E0, 0x001F, 0, 0};
        break;
    case 24:
        format = DDPIXELFORMAT{24, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
        break;
    default:
        format = DDPIXELFORMAT{32, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
        break;
    }
    // Swapping the two masks is all that blue-first order needs, because Present and the colour
    // conversion work from the masks and not from a fixed layout.
    if (GetDisplaySettings().blueFirst)
        std::swap(format.dwRBitMask, format.dwBBitMask);
    return format;
}

// Clipper.

HRESULT DDClipper::SetHWnd(DWORD, HWND window)
{
    // Present prefers this window to the one given to SetCooperativeLevel; null makes it fall back
    // to that one.
    mWindow = window;
    return DD_OK;
}

void DDClipper::Release()
{
    if (--mRefs == 0)
        delete this;
}

// Gamma control.

DDGammaControl::DDGammaControl(DDSurface* surface) : mSurface(surface)
{
    // Multiplying by 257 spreads 0 to 255 over 0 to 65535 and leaves i in the high byte, which is
    // what SetGammaRamp tests for an identity ramp.
    for (int i = 0; i < 256; ++i)
        mRamp.red[i] = mRamp.green[i] = mRamp.blue[i] = static_cast<uint16_t>(i * 257);
}

HRESULT DDGammaControl::GetGammaRamp(DWORD, DDGAMMARAMP* ramp)
{
    if (ramp == nullptr)
        return DDERR_INVALIDPARAMS;
    *ramp = mRamp;
    return DD_OK;
}

HRESULT DDGammaControl::SetGammaRamp(DWORD, const DDGAMMARAMP* ramp)
{
    if (ramp == nullptr)
        return DDERR_INVALIDPARAMS;
    mRamp = *ramp;
    // Present compares this number with the one its 16-bit table was made for and rebuilds the
    // table when they differ. The new ramp shows at the next Present, as none is made here.
    ++mVersion;
    mIdentity = true;
    // Just the high bytes count, because Present uses nothing else of the ramp. An identity ramp
    // lets Present skip the gamma step, and 32-bit frames in the plain layout go out unconverted.
    for (int i = 0; i < 256 && mIdentity; ++i)
        mIdentity = (mRamp.red[i] >> 8) == i && (mRamp.green[i] >> 8) == i && (mRamp.blue[i] >> 8) == i;
    return DD_OK;
}

void DDGammaControl::AddRef()
{
    // The control has no count of its own: the surface owns it, so a reference to the control is
    // one to the surface, and the last Release destroys both.
    mSurface->AddRef();
}

void DDGammaControl::Release()
{
    mSurface->Release();
}

// Surfaces.

DDSurface::DDSurface(DirectDraw* owner, int width, int height, const DDPIXELFORMAT& format, DWORD caps)
    : mOwner(owner), mWidth(width), mHeight(height), mFormat(format), mCaps(caps)
{
    // Rows are padded on purpose, so that code which assumes pitch == width x bytes shows up.
    mPitch = ((width * BytesPerPixel(format) + 15) & ~15) + 16;
    // For a 100-pixel row of 16 bits, 200 bytes round up to 208 and the extra 16 give a pitch of
    // 224. Rows must be stepped by mPitch, and CreateSurface repeats the same sum when it checks
    // the video memory limit.
    mPixels.resize(static_cast<size_t>(mPitch) * static_cast<size_t>(height));
}

DDSurface::~DDSurface()
{
    // Each surface copied into holds this one: none is left waiting to copy from here.
    mFills.Drop(RECT{0, 0, mWidth, mHeight}, mPixels.data(), mPitch);
    // With the waiting pieces dropped, the sources they would have read are released here, and
    // this surface leaves their mCopiedInto lists before its address goes stale.
    SettleSources();
    if (mBackBuffer != nullptr)
        mBackBuffer->Release();
    if (mClipper != nullptr)
        mClipper->Release();
    if (mPalette != nullptr)
        mPalette->Release();
    // Forget reads mCaps and the size of mPixels, so it must run while the members still exist.
    // mOwner is null when the device was released first.
    if (mOwner != nullptr)
        mOwner->Forget(this);
}

void DDSurface::Release()
{
    if (--mRefs == 0)
        delete this;
}

bool DDSurface::IsLostNow() const
{
    // A surface is lost either because Present failed or because the setting forces it. Restore
    // clears the first cause but refuses while the second lasts, and it does not redraw the
    // pixels.
    return mLost || GetDisplaySettings().lostSurfaces;
}

HRESULT DDSurface::IsLost() const
{
    return IsLostNow() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DDSurface::Restore()
{
    if (GetDisplaySettings().lostSurfaces)
        return DDERR_WRONGMODE;
    mLost = false;
    return DD_OK;
}

HRESULT DDSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) const
{
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    *desc = DDSURFACEDESC2{};
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(mWidth);
    desc->dwHeight = static_cast<DWORD>(mHeight);
    desc->lPitch = mPitch;
    desc->ddpfPixelFormat = mFormat;
    desc->ddsCaps.dwCaps = mCaps;
    desc->ddckCKSrcBlt = mKey;
    return DD_OK;
}

HRESULT DDSurface::Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void*)
{
    return LockArea(rect, desc, flags, Waiting::Write);
}

HRESULT DDSurface::LockToCover(const RECT& rect, DDSURFACEDESC2* desc)
{
    if (BytesPerPixel(mFormat) != 4)
        return DDERR_INVALIDPIXELFORMAT;
    // Waiting pieces under the rectangle are discarded instead of written, so the caller must set
    // every pixel of it or stale contents show through. Waiting pieces exist for 4-byte pixels
    // alone, hence the format test above.
    return LockArea(&rect, desc, 0, Waiting::Drop);
}

HRESULT DDSurface::LockTaking(const RECT& rect, DDSURFACEDESC2* desc, std::vector<PendingPiece>& taken)
{
    taken.clear();
    if (BytesPerPixel(mFormat) != 4)
        return DDERR_INVALIDPIXELFORMAT;
    // The waiting pieces under the rectangle pass to the caller, who has to draw them into the
    // locked memory before Unlock, since Unlock lets go of sources no remaining copy needs.
    return LockArea(&rect, desc, 0, Waiting::Take, &taken);
}

HRESULT DDSurface::LockArea(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, Waiting waiting,
                            std::vector<PendingPiece>* taken)
{
    const RECT area = rect != nullptr ? *rect : RECT{0, 0, mWidth, mHeight};
    if (desc == nullptr || !RectInside(area, mWidth, mHeight))
        return DDERR_INVALIDPARAMS;
    if (IsLostNow())
        return DDERR_SURFACELOST;
    // A surface takes one lock at a time, even for rectangles that do not overlap.
    if (mLocked || GetDisplaySettings().failLock)
        return DDERR_SURFACEBUSY;
    // Surfaces waiting to copy from here must get the pixels as they are now, before the holder of
    // the lock changes them. A read-only lock changes nothing, so those copies can go on waiting.
    if ((flags & DDLOCK_READONLY) == 0)
        WriteCopiesOut();
    if (waiting == Waiting::Drop)
    {
        mFills.Drop(area, mPixels.data(), mPitch);
        SettleSources();
    }
    else if (waiting == Waiting::Take)
        // The sources of the pieces taken are held until the unlock.
        mFills.Take(area, *taken, mPixels.data(), mPitch);
    else
        WriteFills(area);
    GetSurfaceDesc(desc);
    // The pointer addresses the top left pixel of the area, not of the surface: left 10, top 2 at
    // 32 bits lies 2 * pitch + 40 bytes into the storage.
    desc->lpSurface = mPixels.data() + static_cast<size_t>(area.top) * mPitch +
                      static_cast<size_t>(area.left) * BytesPerPixel(mFormat);
    mLocked = true;
    mLockWrites = (flags & DDLOCK_READONLY) == 0;
    return DD_OK;
}

HRESULT DDSurface::RefuseWaiting(const RECT& rect) const
{
    // These are the checks FillLater and CopyLater share; DD_OK means the piece may be queued. A
    // locked surface refuses, as its holder is working directly on the memory a piece would later
    // be written to.
    if (BytesPerPixel(mFormat) != 4)
        return DDERR_INVALIDPIXELFORMAT;
    if (!RectInside(rect, mWidth, mHeight))
        return DDERR_INVALIDRECT;
    if (IsLostNow())
        return DDERR_SURFACELOST;
    if (mLocked || GetDisplaySettings().failLock)
        return DDERR_SURFACEBUSY;
    return DD_OK;
}

HRESULT DDSurface::FillLater(const RECT& rect, DWORD value)
{
    if (const HRESULT refused = RefuseWaiting(rect); refused != DD_OK)
        return refused;
    // Other surfaces may still want the pixels this fill will replace, so their copies are
    // completed before the fill is queued.
    WriteCopiesOut();
    if (rect.left < rect.right && rect.top < rect.bottom)
    {
        mFills.Add(PendingPiece{rect, value, nullptr, 0, nullptr}, mPixels.data(), mPitch);
        SettleSources();
    }
    // The version rises when the piece is queued, not when it is written, so a reader comparing
    // versions sees the change at once and must go through a call that writes the fills. An empty
    // rectangle raises it too.
    ++mVersion;
    return DD_OK;
}

HRESULT DDSurface::CopyLater(const RECT& rect, DDSurface* from, int fromX, int fromY)
{
    if (from == nullptr || from == this || BytesPerPixel(from->mFormat) != 4)
        return DDERR_INVALIDPARAMS;
    // The source rectangle takes its size from the destination: columns 10 to 30 copied from fromX
    // 5 read columns 5 to 25. No stretching is possible here.
    const RECT source{fromX, fromY, fromX + rect.right - rect.left, fromY + rect.bottom - rect.top};
    if (!RectInside(source, from->mWidth, from->mHeight))
        return DDERR_INVALIDRECT;
    if (from->IsLostNow())
        return DDERR_SURFACELOST;
    if (const HRESULT refused = RefuseWaiting(rect); refused != DD_OK)
        return refused;
    // This empties mCopiedInto before the surface starts to wait on another one. A surface nobody
    // waits on cannot close a ring, so surfaces never keep each other alive through waiting
    // copies.
    WriteCopiesOut();
    // The queued piece holds a raw pointer to the source's pixels and reads them later, so
    // whatever still waits over that part of the source has to be written first.
    from->WriteFills(source);
    if (rect.left < rect.right && rect.top < rect.bottom)
    {
        const uint8_t* first =
            from->mPixels.data() + static_cast<size_t>(fromY) * from->mPitch + static_cast<size_t>(fromX) * 4;
        const PendingPiece copy{rect, 0, first, from->mPitch, from};
        if (from->mLocked && from->mLockWrites)
        {
            // Its holder may change it at any time: copied now.
            mFills.Drop(rect, mPixels.data(), mPitch);
            WritePending(copy, mPixels.data(), mPitch);
        }
        else
        {
            mFills.Add(copy, mPixels.data(), mPitch);
            // One reference per source is taken, however many pieces read from it. mSources here
            // and mCopiedInto there mirror each other, and SettleSources undoes both together.
            if (std::find(mSources.begin(), mSources.end(), from) == mSources.end())
            {
                from->AddRef();
                mSources.push_back(from);
                from->mCopiedInto.push_back(this);
            }
        }
        SettleSources();
    }
    ++mVersion;
    return DD_OK;
}

void DDSurface::WriteFills(const RECT& rect) const
{
    if (mFills.Empty())
        return;
    // The const_cast is there because writing a waiting piece does not change what the surface
    // stands for, just where it is kept. This lets const readers bring the pixels up to date.
    mFills.Complete(rect, const_cast<uint8_t*>(mPixels.data()), mPitch);
    SettleSources();
}

void DDSurface::WriteCopiesOut()
{
    // Each round completes one surface's copies from here, and its SettleSources then takes it off
    // mCopiedInto; the loop ends through that removal. It may also drop a reference to this
    // surface, so the caller needs one of its own.
    while (!mCopiedInto.empty())
    {
        DDSurface* into = mCopiedInto.back();
        into->mFills.CompleteFrom(this, into->mPixels.data(), into->mPitch);
        into->SettleSources();
    }
}

void DDSurface::SettleSources() const
{
    if (mSources.empty() || !mFills.CopiesGone())
        return;
    mFills.Sources(mLiveSources);
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (std::size_t i = mSources.size(); i-- > 0;)
    {
        DDSurface* source = mSources[i];
        if (std::find(mLiveSources.begin(), mLiveSources.end(), source) != mLiveSources.end())
            continue;
        mSources.erase(mSources.begin() + static_cast<std::ptrdiff_t>(i));
        // Both lists are cleaned before Release, which may delete the source. Its destructor then
        // settles its own sources, so a chain of surfaces can be let go from here.
        auto& into = source->mCopiedInto;
        into.erase(std::find(into.begin(), into.end(), this));
        source->Release();
    }
}

HRESULT DDSurface::Unlock(const RECT*)
{
    if (!mLocked)
        return DDERR_NOTLOCKED;
    mLocked = false;
    // Sources of pieces handed out by LockTaking were kept for the length of the lock; those no
    // remaining copy reads are released now.
    SettleSources();
    if (mLockWrites)
        ++mVersion;
    return DD_OK;
}

HRESULT DDSurface::SetPalette(DDPalette* palette)
{
    if (mFormat.dwRGBBitCount != 8)
        return DDERR_INVALIDPIXELFORMAT;
    // The new palette is referenced before the old one is released, so setting the same palette
    // again cannot delete it.
    if (palette != nullptr)
        palette->AddRef();
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = palette;
    // The indices stay the same but now mean other colours, which counts as changed contents.
    ++mVersion;
    return DD_OK;
}

// Palettes.

HRESULT DDPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) const
{
    // Testing base first keeps the unsigned 256 - base from wrapping. Base 250 allows a count of 6
    // but not 7, and base 256 allows a count of 0.
    if (entries == nullptr || base > 256 || count > 256 - base)
        return DDERR_INVALIDPARAMS;
    std::copy(mEntries + base, mEntries + base + count, entries);
    return DD_OK;
}

HRESULT DDPalette::SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* entries)
{
    if (entries == nullptr || base > 256 || count > 256 - base)
        return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, mEntries + base);
    // The palette counts its own changes; surfaces using it keep their mVersion, so colours
    // derived from both depend on both numbers.
    ++mVersion;
    return DD_OK;
}

void DDPalette::Release()
{
    if (--mRefs == 0)
        delete this;
}

HRESULT DDSurface::SetColorKey(DWORD flags, const DDCOLORKEY* key)
{
    if (flags != DDCKEY_SRCBLT)
        return DDERR_UNSUPPORTED;
    // A null key removes the key. mHasKey is kept apart from the value because a key of 0 is a
    // valid one.
    mHasKey = key != nullptr;
    mKey = key != nullptr ? *key : DDCOLORKEY{};
    return DD_OK;
}

HRESULT DDSurface::GetColorKey(DWORD flags, DDCOLORKEY* key) const
{
    if (flags != DDCKEY_SRCBLT || key == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!mHasKey)
        return DDERR_NOCOLORKEY;
    *key = mKey;
    return DD_OK;
}

HRESULT DDSurface::SetClipper(DDClipper* clipper)
{
    if (clipper != nullptr)
        clipper->AddRef();
    if (mClipper != nullptr)
        mClipper->Release();
    mClipper = clipper;
    return DD_OK;
}

HRESULT DDSurface::GetGammaControl(DDGammaControl** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (mGamma == nullptr)
        return DDERR_UNSUPPORTED;
    // The reference goes to the surface because the control's Release forwards there. Only a
    // primary created in exclusive mode has a control.
    AddRef();
    *out = mGamma.get();
    return DD_OK;
}

HRESULT DDSurface::GetAttachedSurface(const DDSCAPS2* caps, DDSurface** out)
{
    if (caps == nullptr || out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || mBackBuffer == nullptr ||
        GetDisplaySettings().failAttachedSurface)
        return DDERR_NOTFOUND;
    // The caller gets a reference of its own and must release it; the front surface keeps the one
    // it holds until it is destroyed.
    mBackBuffer->AddRef();
    *out = mBackBuffer;
    return DD_OK;
}

HRESULT DDSurface::Blt(const RECT* destRect, DDSurface* src, const RECT* srcRect, DWORD flags,
                       const DDBLTFX* fx)
{
    if (mLocked || (src != nullptr && src->mLocked))
        return DDERR_SURFACEBUSY;
    if (IsLostNow() || (src != nullptr && src->IsLostNow()))
        return DDERR_SURFACELOST;
    const RECT dest = destRect != nullptr ? *destRect : RECT{0, 0, mWidth, mHeight};
    if (!RectInside(dest, mWidth, mHeight))
        return DDERR_INVALIDRECT;
    // Waiting pieces are older than this blit, so they are written first, or they would later land
    // on top of it. Copies wanted from this surface follow, while its old pixels still exist, and
    // then the source is brought up to date.
    WriteFills(RECT{0, 0, mWidth, mHeight});
    WriteCopiesOut();
    if (src != nullptr)
        src->WriteFills(RECT{0, 0, src->mWidth, src->mHeight});
    const int bytes = BytesPerPixel(mFormat);
    const int destW = dest.right - dest.left;
    const int destH = dest.bottom - dest.top;

    if ((flags & DDBLT_COLORFILL) != 0)
    {
        if (fx == nullptr)
            return DDERR_INVALIDPARAMS;
        for (int y = dest.top; y < dest.bottom; ++y)
        {
            uint8_t* row =
                mPixels.data() + static_cast<size_t>(y) * mPitch + static_cast<size_t>(dest.left) * bytes;
            for (int x = 0; x < destW; ++x)
                WritePixel(row + x * bytes, bytes, fx->dwFillColor);
        }
        ++mVersion;
        // Drawing to the primary shows at once. IsLost is asked after Present, so a frame that
        // could not be shown is reported by the same call.
        return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0 ? (Present(), IsLost()) : DD_OK;
    }

    if (src == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!SameFormat(mFormat, src->mFormat))
        return DDERR_INVALIDPIXELFORMAT;
    const RECT from = srcRect != nullptr ? *srcRect : RECT{0, 0, src->mWidth, src->mHeight};
    if (!RectInside(from, src->mWidth, src->mHeight))
        return DDERR_INVALIDRECT;
    const int srcW = from.right - from.left;
    const int srcH = from.bottom - from.top;
    // An empty source has no pixel to stretch over the destination, so empty rectangles succeed
    // here without a new version or a Present.
    if (destW == 0 || destH == 0 || srcW == 0 || srcH == 0)
        return DD_OK;

    // Asking for a keyed blit from a surface without a key gives a plain copy, not an error.
    const bool keyed = (flags & DDBLT_KEYSRC) != 0 && src->mHasKey;
    const uint32_t keyLow = src->mKey.dwColorSpaceLowValue;
    const uint32_t keyHigh = src->mKey.dwColorSpaceHighValue;
    // A copy within one surface reads from a snapshot, so overlapping parts come out right.
    std::vector<uint8_t> snapshot;
    const uint8_t* srcPixels = src->mPixels.data();
    if (src == this)
    {
        snapshot.assign(mPixels.begin(), mPixels.end());
        srcPixels = snapshot.data();
    }
    const bool stretched = srcW != destW || srcH != destH;
    for (int y = 0; y < destH; ++y)
    {
        // Stretching picks the nearest earlier pixel without blending: 2 source rows over 4 give
        // rows 0, 0, 1, 1. As y stays below destH, the result stays below srcH and inside the
        // source rectangle.
        const int sy = from.top + (stretched ? static_cast<int>(static_cast<int64_t>(y) * srcH / destH) : y);
        const uint8_t* srcRow = srcPixels + static_cast<size_t>(sy) * src->mPitch;
        uint8_t* destRow = mPixels.data() + static_cast<size_t>(dest.top + y) * mPitch;
        if (!stretched && !keyed)
        {
            std::memcpy(destRow + static_cast<size_t>(dest.left) * bytes,
                        srcRow + static_cast<size_t>(from.left) * bytes, static_cast<size_t>(destW) * bytes);
            continue;
        }
        for (int x = 0; x < destW; ++x)
        {
            const int sx =
                from.left + (stretched ? static_cast<int>(static_cast<int64_t>(x) * srcW / destW) : x);
            const uint8_t* s = srcRow + static_cast<size_t>(sx) * bytes;
            if (keyed)
            {
                const uint32_t value = ReadPixel(s, bytes);
                // The range includes both ends and is compared as one number, not channel by
                // channel. In 32-bit pixels the top byte counts too, so 0xFF00FF00 does not match
                // a key of 0x0000FF00.
                if (value >= keyLow && value <= keyHigh)
                    continue;
            }
            std::memcpy(destRow + static_cast<size_t>(dest.left + x) * bytes, s, static_cast<size_t>(bytes));
        }
    }
    ++mVersion;
    if ((mCaps & DDSCAPS_PRIMARYSURFACE) != 0)
    {
        Present();
        return IsLost();
    }
    return DD_OK;
}

HRESULT DDSurface::Flip(DDSurface*, DWORD)
{
    if (mBackBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    if (mLocked || mBackBuffer->mLocked)
        return DDERR_SURFACEBUSY;
    if (IsLostNow())
        return DDERR_SURFACELOST;
    // Waiting copies point into the storage that is about to change hands. Both buffers therefore
    // finish their own pieces and the copies others want from them before the swap, or those
    // copies would read the wrong frame.
    WriteFills(RECT{0, 0, mWidth, mHeight});
    WriteCopiesOut();
    mBackBuffer->WriteFills(RECT{0, 0, mBackBuffer->mWidth, mBackBuffer->mHeight});
    mBackBuffer->WriteCopiesOut();
    // The storage is exchanged rather than copied, which works because CreateSurface gives both
    // buffers the same size and format. Afterwards the back buffer holds the previous front frame,
    // not a cleared one.
    mPixels.swap(mBackBuffer->mPixels);
    Present();
    return IsLost();
}

void DDSurface::Present()
{
    // A surface that outlived its device, or one with no window to show in, presents nothing and
    // is not marked lost.
    if (mOwner == nullptr)
        return;
    HWND window = mClipper != nullptr && mClipper->Window() != nullptr ? mClipper->Window() : mOwner->mWindow;
    if (window == nullptr)
        return;
    WriteFills(RECT{0, 0, mWidth, mHeight});
    // This is the layout handed to the window system as it is, with the surface's own padded
    // pitch. Other formats, or a ramp in effect, go through a packed scratch frame with a pitch of
    // width * 4.
    const bool plain = mFormat.dwRGBBitCount == 32 && mFormat.dwRBitMask == 0xFF0000 &&
                       mFormat.dwGBitMask == 0xFF00 && mFormat.dwBBitMask == 0xFF &&
                       (mGamma == nullptr || mGamma->IsIdentity());
    bool shown;
    if (plain)
    {
        shown = GetWindowSystem().PresentFrame(window, reinterpret_cast<const uint32_t*>(mPixels.data()),
                                               mWidth, mHeight, mPitch);
    }
    else
    {
        mPresentScratch.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
        const int bytes = BytesPerPixel(mFormat);
        const DDGAMMARAMP* ramp = mGamma != nullptr && !mGamma->IsIdentity() ? &mGamma->Ramp() : nullptr;
        const auto convert = [&](uint32_t p) {
            uint32_t r = Channel8(p, mFormat.dwRBitMask);
            uint32_t g = Channel8(p, mFormat.dwGBitMask);
            uint32_t b = Channel8(p, mFormat.dwBBitMask);
            if (ramp != nullptr)
            {
                // The ramp is indexed by the 8-bit channel and its high byte is used: an entry of
                // 0x9000 for red 128 shows red as 0x90.
                r = ramp->red[r] >> 8;
                g = ramp->green[g] >> 8;
                b = ramp->blue[b] >> 8;
            }
            return (r << 16) | (g << 8) | b;
        };
        // 16-bit pixels go through a table of every value, made again when the ramp changes.
        const int gammaVersion = mGamma != nullptr ? mGamma->mVersion : 0;
        // The surface's format is not part of the test, since the table belongs to this surface
        // alone and its masks are set at construction.
        if (bytes == 2 && (mPresentTable.empty() || mPresentTableGamma != gammaVersion))
        {
            mPresentTable.resize(0x10000);
            for (uint32_t v = 0; v < 0x10000; ++v)
                mPresentTable[v] = convert(v);
            mPresentTableGamma = gammaVersion;
        }
        for (int y = 0; y < mHeight; ++y)
        {
            const uint8_t* row = mPixels.data() + static_cast<size_t>(y) * mPitch;
            uint32_t* out = mPresentScratch.data() + static_cast<size_t>(y) * mWidth;
            if (bytes == 2)
            {
                const auto* pixels = reinterpret_cast<const uint16_t*>(row);
                for (int x = 0; x < mWidth; ++x)
                    out[x] = mPresentTable[pixels[x]];
                continue;
            }
            for (int x = 0; x < mWidth; ++x)
                out[x] = convert(ReadPixel(row + x * bytes, bytes));
        }
        shown = GetWindowSystem().PresentFrame(window, mPresentScratch.data(), mWidth, mHeight, mWidth * 4);
    }
    // An output that cannot show frames any more is a lost primary: the display sets up again.
    if (!shown)
        mLost = true;
}

// The device.

HRESULT DirectDraw::Create(DirectDraw** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (GetDisplaySettings().failDirectDraw)
        return DDERR_NODIRECTDRAWHW;
    *out = new DirectDraw();
    return DD_OK;
}

void DirectDraw::Release()
{
    if (--mRefs > 0)
        return;
    // Surfaces may outlive the device. Clearing mOwner keeps their destructors from calling Forget
    // on a deleted object and turns their Present into a no-op.
    for (DDSurface* surface : mSurfaces)
        surface->mOwner = nullptr;
    delete this;
}

void DirectDraw::Forget(DDSurface* surface)
{
    if ((surface->mCaps & DDSCAPS_VIDEOMEMORY) != 0)
        mVideoMemoryUsed -= surface->mPixels.size();
    mSurfaces.erase(std::remove(mSurfaces.begin(), mSurfaces.end(), surface), mSurfaces.end());
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags)
{
    if ((flags & DDSCL_EXCLUSIVE) != 0)
    {
        // Nothing is recorded until full screen succeeds, so a refused request leaves the earlier
        // window and mode in force.
        if (GetDisplaySettings().failExclusive || window == nullptr ||
            !GetWindowSystem().SetFullScreen(window, true))
            return DDERR_NOEXCLUSIVEMODE;
        mWindow = window;
        mExclusive = true;
        return DD_OK;
    }
    if (mExclusive && mWindow != nullptr)
        GetWindowSystem().SetFullScreen(mWindow, false);
    mExclusive = false;
    // Clearing the depth makes CurrentFormat, ScreenHeight and new primaries follow the desktop
    // again.
    mModeBits = 0;
    mWindow = window;
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(int width, int height, int bits)
{
    if (!mExclusive)
        return DDERR_NOEXCLUSIVEMODE;
    if (GetDisplaySettings().failDisplayMode)
        return DDERR_UNSUPPORTEDMODE;
    if ((bits != 16 && bits != 32) || width <= 0 || height <= 0 || width > kMaxSurfaceSide ||
        height > kMaxSurfaceSide)
        return DDERR_INVALIDMODE;
    // The mode is just remembered: primaries created later take its size and format, while
    // existing surfaces stay as they are.
    mModeWidth = width;
    mModeHeight = height;
    mModeBits = bits;
    return DD_OK;
}

DDPIXELFORMAT DirectDraw::CurrentFormat() const
{
    return PixelFormatOfDepth(mExclusive && mModeBits != 0 ? mModeBits : GetDisplaySettings().desktopBits);
}

int DirectDraw::ScreenHeight() const
{
    if (mExclusive && mModeBits != 0)
        return mModeHeight;
    int width = 0;
    int height = 0;
    GetWindowSystem().ScreenSize(width, height);
    return height;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, DDSurface** out)
{
    if (desc == nullptr || out == nullptr || (desc->dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const DWORD caps = desc->ddsCaps.dwCaps;
    DisplaySettings& settings = GetDisplaySettings();
    // The failure applies when the request has all the capability bits in failCreate. With
    // failCreateSkips at 2, two matching requests get past this test and the third and later ones
    // fail.
    if (settings.failCreate != 0 && (caps & settings.failCreate) == settings.failCreate)
    {
        if (settings.failCreateSkips == 0)
            return DDERR_OUTOFMEMORY;
        --settings.failCreateSkips;
    }

    int width = static_cast<int>(desc->dwWidth);
    int height = static_cast<int>(desc->dwHeight);
    const bool sized = (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) == (DDSD_WIDTH | DDSD_HEIGHT);
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (primary)
    {
        for (DDSurface* surface : mSurfaces)
            if ((surface->mCaps & DDSCAPS_PRIMARYSURFACE) != 0)
                return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if ((caps & DDSCAPS_FLIP) != 0 && !mExclusive)
            return DDERR_NOEXCLUSIVEMODE;
        // The display mode overrides the size asked for. Without a mode, a primary uses the
        // caller's size if both width and height are flagged, and the screen's size otherwise.
        if (mExclusive && mModeBits != 0)
        {
            width = mModeWidth;
            height = mModeHeight;
        }
        else if (!sized)
            GetWindowSystem().ScreenSize(width, height);
    }
    else if (!sized)
        return DDERR_INVALIDPARAMS;
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return DDERR_INVALIDPARAMS;

    // A primary takes the screen's format even when the caller describes another.
    const DDPIXELFORMAT format =
        (desc->dwFlags & DDSD_PIXELFORMAT) != 0 && !primary ? desc->ddpfPixelFormat : CurrentFormat();
    const bool texture = (caps & DDSCAPS_TEXTURE) != 0;
    const bool palettised =
        texture && format.dwRGBBitCount == 8 && (format.dwFlags & DDPF_PALETTEINDEXED8) != 0;
    if (format.dwRGBBitCount != 16 && format.dwRGBBitCount != 24 && format.dwRGBBitCount != 32 && !palettised)
        return DDERR_INVALIDPIXELFORMAT;

    const bool flipChain = primary && (caps & DDSCAPS_FLIP) != 0;
    const int buffers = flipChain ? 2 : 1;
    // This matches the constructor's storage size: 640 x 480 at 16 bits is (1280 + 16) * 480 =
    // 622080 bytes, and a flip chain doubles it to 1244160. It is computed first so that a refusal
    // allocates nothing.
    const uint64_t bytes = static_cast<uint64_t>(((width * (format.dwRGBBitCount / 8) + 15) & ~15u) + 16) *
                           static_cast<uint64_t>(height) * buffers;
    // Every surface but a system-memory one takes video memory; textures are managed, so their
    // copy lives in system memory.
    const bool video = (caps & DDSCAPS_SYSTEMMEMORY) == 0 && !texture;
    if (video && mVideoMemoryUsed + bytes > settings.videoMemoryBytes)
        return DDERR_OUTOFVIDEOMEMORY;

    const DWORD storage = video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    DDSurface* surface = new DDSurface(this, width, height, format, (caps & ~DDSCAPS_SYSTEMMEMORY) | storage);
    mSurfaces.push_back(surface);
    if (video)
        mVideoMemoryUsed += surface->mPixels.size();
    if (flipChain)
    {
        // The front surface keeps the back buffer's first reference and releases it in its
        // destructor. The back buffer is listed as well, so that releasing the device clears its
        // mOwner too.
        surface->mBackBuffer = new DDSurface(this, width, height, format,
                                             (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) |
                                                 DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY);
        mSurfaces.push_back(surface->mBackBuffer);
        mVideoMemoryUsed += surface->mBackBuffer->mPixels.size();
    }
    if (primary && mExclusive)
        surface->mGamma.reset(new DDGammaControl(surface));
    *out = surface;
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD, DDClipper** out, void*)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = new DDClipper();
    return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, DDPalette** out, void*)
{
    if (out == nullptr || entries == nullptr || (flags & DDPCAPS_8BIT) == 0)
        return DDERR_INVALIDPARAMS;
    *out = new DDPalette();
    // The caller must supply all 256 entries, as there is no count to say otherwise.
    std::copy(entries, entries + 256, (*out)->mEntries);
    return DD_OK;
}

HRESULT DirectDraw::GetMonitorFrequency(DWORD* hz)
{
    if (hz == nullptr)
        return DDERR_INVALIDPARAMS;
    const int rate = GetDisplaySettings().refreshRate;
    if (rate <= 0)
        return DDERR_UNSUPPORTED;
    *hz = static_cast<DWORD>(rate);
    return DD_OK;
}

// The beam runs over the screen's rows and then a blank of a twentieth of them, once per refresh.
HRESULT DirectDraw::GetScanLine(DWORD* line)
{
    DisplaySettings& settings = GetDisplaySettings();
    if (line == nullptr)
        return DDERR_INVALIDPARAMS;
    if (settings.scanLinesScripted)
    {
        if (settings.scanLineScript.empty())
            return DDERR_UNSUPPORTED;
        // Each call consumes one scripted answer; a negative one stands for the blank, and an
        // empty script reports unsupported.
        const int scripted = settings.scanLineScript.front();
        settings.scanLineScript.pop_front();
        if (scripted < 0)
            return DDERR_VERTICALBLANKINPROGRESS;
        *line = static_cast<DWORD>(scripted);
        return DD_OK;
    }
    if (!settings.scanLinesWork || settings.refreshRate <= 0)
        return DDERR_UNSUPPORTED;
    const int64_t period = 1000000 / settings.refreshRate;
    const int rows = ScreenHeight();
    // The added 1 keeps a blank even on screens of fewer than 20 rows. At 60 Hz and 480 rows the
    // period is 16666 microseconds and the total 505: at 8333 the beam is on row 252, and from
    // 15841 on the position is 480 or more, so the blank is reported.
    const int64_t total = rows + rows / 20 + 1;
    const int64_t position = (MicrosecondsNow() % period) * total / period;
    if (position >= rows)
        return DDERR_VERTICALBLANKINPROGRESS;
    *line = static_cast<DWORD>(position);
    return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD, void*)
{
    const int rate = GetDisplaySettings().refreshRate > 0 ? GetDisplaySettings().refreshRate : 60;
    const int64_t period = 1000000 / rate;
    // Sleeps to the next whole period, where GetScanLine starts again at row 0, so the wait aims
    // at the end of the blank. Called exactly on a boundary, it waits a full period. An unset rate
    // counts as 60, which also avoids dividing by zero.
    std::this_thread::sleep_for(std::chrono::microseconds(period - MicrosecondsNow() % period));
    return DD_OK;
}

HRESULT DirectDraw::FlipToGDISurface()
{
    return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(const DDSCAPS2*, DWORD* total, DWORD* free)
{
    const uint64_t limit = GetDisplaySettings().videoMemoryBytes;
    // The limit is a setting and may be below what is already used; then 0 is reported instead of
    // a wrapped difference. Both results are capped to 32 bits, so 8 GiB reads as 4294967295.
    const uint64_t left = limit > mVideoMemoryUsed ? limit - mVideoMemoryUsed : 0;
    if (total != nullptr)
        *total = static_cast<DWORD>(std::min<uint64_t>(limit, 0xFFFFFFFFu));
    if (free != nullptr)
        *free = static_cast<DWORD>(std::min<uint64_t>(left, 0xFFFFFFFFu));
    return DD_OK;
}

HRESULT DirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* out, DWORD)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = DDDEVICEIDENTIFIER2{};
    // The software device's driver is the running program, so the driver's date is its build's.
    std::strncpy(out->szDriver, "/proc/self/exe", sizeof(out->szDriver) - 1);
    // strncpy adds no terminator when it fills its limit; the cleared record and the limit of one
    // less than the array leave a zero at the end.
    std::strncpy(out->szDescription, "Tesk software display", sizeof(out->szDescription) - 1);
    return DD_OK;
}

} // namespace Platform
