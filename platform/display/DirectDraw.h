#pragma once
// A software display with the calls the display code makes of a DirectDraw 7 device: surfaces in
// memory (5-6-5, 5-5-5, 8-8-8 in 32 bits, and a 24-bit desktop that the display code refuses),
// rows deliberately padded beyond the pixels, locks, colour-keyed and stretched blits, a flip
// chain, a clipper, gamma as a software ramp, a device identifier and a fixed amount of video
// memory. What reaches the primary surface is shown through the window system's PresentFrame:
// a window's primary is its client area (its size comes with the description), a full-screen
// primary is the display mode, which the window system letterboxes into the desktop.
// Objects are reference counted: Release deletes at zero. Every call answers a result code.

#include <cstdint>
#include <memory>
#include <vector>

#include "DirectDrawTypes.h"
#include "LargePages.h"
#include "PendingFills.h"
#include "WindowTypes.h"

namespace Platform
{

// Where a colour mask's channel starts: the shift of its lowest bit (0 for an empty mask).
inline int LowestBit(std::uint32_t mask)
{
    return mask == 0 ? 0 : __builtin_ctz(mask);
}

class DirectDraw;

class DDClipper
{
public:
    HRESULT SetHWnd(DWORD flags, HWND window);
    HWND Window() const { return mWindow; }
    void AddRef() { ++mRefs; }
    void Release();

private:
    HWND mWindow = nullptr;
    int mRefs = 1;
};

class DDGammaControl
{
public:
    HRESULT GetGammaRamp(DWORD flags, DDGAMMARAMP* ramp);
    HRESULT SetGammaRamp(DWORD flags, const DDGAMMARAMP* ramp);
    void AddRef();
    void Release();
    bool IsIdentity() const { return mIdentity; }
    const DDGAMMARAMP& Ramp() const { return mRamp; }

private:
    friend class DDSurface;
    friend class DirectDraw;
    explicit DDGammaControl(class DDSurface* surface);
    class DDSurface* mSurface;
    DDGAMMARAMP mRamp;
    bool mIdentity = true;
    int mVersion = 0; // raised by every new ramp
};

// 256 colours of an 8-bit texture; made with DDPCAPS_ALPHA, peFlags holds each colour's alpha.
class DDPalette
{
public:
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) const;
    HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries);
    void AddRef() { ++mRefs; }
    void Release();
    // Raised by every change of the entries.
    int Version() const { return mVersion; }
    const PALETTEENTRY* Entries() const { return mEntries; }

private:
    friend class DirectDraw;
    DDPalette() = default;
    PALETTEENTRY mEntries[256] = {};
    int mRefs = 1;
    int mVersion = 0;
};

class DDSurface
{
public:
    ~DDSurface();
    DDSurface(const DDSurface&) = delete;
    DDSurface& operator=(const DDSurface&) = delete;

    void AddRef() { ++mRefs; }
    void Release();

    // Fills width, height, pitch, pixel format and caps (the pointer only while locked).
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) const;
    // One lock at a time, of the whole surface (null) or of a rectangle inside it, whose first pixel
    // lpSurface then points at.
    HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
    HRESULT Unlock(const RECT* rect);
    // A lock of a rectangle of a 32-bit surface whose every pixel the holder writes without reading:
    // what waits there (FillLater, CopyLater) is not written.
    HRESULT LockToCover(const RECT& rect, DDSURFACEDESC2* desc);
    // A lock of a rectangle of a 32-bit surface that, where what waits covers it whole, hands those
    // pieces to the holder to write (`taken` is left empty otherwise, and they are written).
    HRESULT LockTaking(const RECT& rect, DDSURFACEDESC2* desc, std::vector<PendingPiece>& taken);
    // Fills a rectangle of a 32-bit surface with one pixel value as a colour fill does, fails as a
    // lock does, and writes it only when something reaches those pixels: a lock of them, a copy,
    // a present, Pixels().
    HRESULT FillLater(const RECT& rect, DWORD value);
    // As FillLater for a copy of the pixels of `from` (32-bit, not this) from (fromX, fromY) on:
    // written at the latest before anything writes into `from`.
    HRESULT CopyLater(const RECT& rect, DDSurface* from, int fromX, int fromY);
    // Copies src's srcRect (null: all) onto destRect (null: all) of this surface, stretching by
    // nearest pixels when the sizes differ; DDBLT_KEYSRC skips source pixels equal to its source
    // colour key; DDBLT_COLORFILL fills destRect with fx->dwFillColor. Both surfaces must share
    // one pixel format. Rectangles must lie inside their surfaces.
    HRESULT Blt(const RECT* destRect, DDSurface* src, const RECT* srcRect, DWORD flags, const DDBLTFX* fx);
    // Swaps the pixels of a flipping primary with its back buffer and shows them.
    HRESULT Flip(DDSurface* target, DWORD flags);
    HRESULT GetAttachedSurface(const DDSCAPS2* caps, DDSurface** out);
    HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) const;
    HRESULT SetClipper(DDClipper* clipper);
    // Gamma control of a full-screen primary (DDERR_UNSUPPORTED otherwise); the caller releases it.
    HRESULT GetGammaControl(DDGammaControl** out);
    HRESULT Restore();
    HRESULT IsLost() const;
    // The palette of an 8-bit texture; the surface holds a reference.
    HRESULT SetPalette(DDPalette* palette);
    DDPalette* Palette() const { return mPalette; }
    // Raised by every write of a texture's pixels (an unlock that may have written, a blit into it,
    // a waiting fill or copy), so that a reader can cache what it derives from them.
    int Version() const { return mVersion; }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    const DDPIXELFORMAT& Format() const { return mFormat; }
    DWORD Caps() const { return mCaps; }
    const uint8_t* Pixels() const
    {
        WriteFills(RECT{0, 0, mWidth, mHeight});
        return mPixels.data();
    }
    // Set while nothing will look at the pixels before they are drawn whole again (a frame drawn
    // for what drawing does to the game, never shown): a 3D device may then leave its drawing out.
    void SetPixelsUnseen(bool unseen) { mPixelsUnseen = unseen; }
    bool PixelsUnseen() const { return mPixelsUnseen; }

private:
    friend class DirectDraw;
    friend class DDGammaControl;
    DDSurface(DirectDraw* owner, int width, int height, const DDPIXELFORMAT& format, DWORD caps);
    bool IsLostNow() const;
    enum class Waiting
    {
        Write,
        Drop,
        Take,
    };
    HRESULT LockArea(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, Waiting waiting,
                     std::vector<PendingPiece>* taken = nullptr);
    HRESULT RefuseWaiting(const RECT& rect) const;
    void WriteFills(const RECT& rect) const;
    // About to be written: what other surfaces copy from this one is written first.
    void WriteCopiesOut();
    // Lets go of the surfaces no waiting copy reads any more.
    void SettleSources() const;
    void Present();

    DirectDraw* mOwner; // null once the device is gone
    int mWidth;
    int mHeight;
    int mPitch;
    DDPIXELFORMAT mFormat;
    DWORD mCaps;
    std::vector<uint8_t, LargePageAllocator<uint8_t>> mPixels;
    // Written as soon as anything reaches their pixels, even through a const look at them.
    mutable PendingFills mFills;
    // The surfaces waiting copies here read (each held), and those waiting to copy from here.
    mutable std::vector<DDSurface*> mSources;
    mutable std::vector<const void*> mLiveSources;
    std::vector<DDSurface*> mCopiedInto;
    bool mLocked = false;
    bool mLockWrites = false;
    bool mPixelsUnseen = false;
    int mVersion = 0;
    DDPalette* mPalette = nullptr;
    bool mHasKey = false;
    DDCOLORKEY mKey{};
    DDSurface* mBackBuffer = nullptr;
    DDClipper* mClipper = nullptr;
    std::unique_ptr<DDGammaControl> mGamma;
    bool mLost = false;
    int mRefs = 1;
    std::vector<uint32_t> mPresentScratch;
    std::vector<uint32_t> mPresentTable;
    int mPresentTableGamma = 0;
};

class DirectDraw
{
public:
    // The device, or null with the result when the settings make creation fail.
    static HRESULT Create(DirectDraw** out);

    void AddRef() { ++mRefs; }
    void Release();

    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(int width, int height, int bits);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, DDSurface** out);
    HRESULT CreateClipper(DWORD flags, DDClipper** out, void* outer);
    // An 8-bit palette (DDPCAPS_8BIT) filled from 256 entries.
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, DDPalette** out, void* outer);
    HRESULT GetMonitorFrequency(DWORD* hz);
    HRESULT WaitForVerticalBlank(DWORD flags, void* event);
    HRESULT GetScanLine(DWORD* line);
    HRESULT FlipToGDISurface();
    HRESULT GetAvailableVidMem(const DDSCAPS2* caps, DWORD* total, DWORD* free);
    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* out, DWORD flags);

    HWND CooperativeWindow() const { return mWindow; }
    bool IsExclusive() const { return mExclusive; }

private:
    friend class DDSurface;
    DirectDraw() = default;
    ~DirectDraw() = default;
    DDPIXELFORMAT CurrentFormat() const;
    int ScreenHeight() const;
    void Forget(DDSurface* surface);

    int mRefs = 1;
    HWND mWindow = nullptr;
    bool mExclusive = false;
    int mModeWidth = 0;
    int mModeHeight = 0;
    int mModeBits = 0;
    uint64_t mVideoMemoryUsed = 0;
    std::vector<DDSurface*> mSurfaces;
};

// The pixel format of `bits` deep surfaces (16 follows the 5-5-5 setting).
DDPIXELFORMAT PixelFormatOfDepth(int bits);

} // namespace Platform
