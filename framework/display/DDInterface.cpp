// Display set-up: the device, the surfaces of the frame, the pixel format and its tables.
#include "DDInterface.h"

#include "CriticalSectionLock.h"
#include "D3DInterface.h"
#include "D3DTester.h"
#include "DDImage.h"
#include "ReleaseAndClear.h"
#include "TeskAppBase.h"
#include "Trace.h"
#include "WindowSystem.h"

#include <algorithm>

namespace Tesk
{

// Init tears down any earlier set-up, creates the device, settles the sizes, builds the surfaces
// for a window or the full screen, then reads the pixel format and starts 3D last. A failing step
// returns its result code at once and leaves what was already made to the next Cleanup, run by the
// next Init or the destructor. The drawing size stays separate from the display size, and
// mPresentationRect says where the picture sits on the display. mInitialized turns true only when
// every step has succeeded.
bool gRGBOrder = false;
bool gD3DNotWorking = false;

namespace
{

int HighestBit(std::uint32_t mask)
{
    // For the mask 0xF800 there are 16 leading zeros, giving bit 15. Zero is handled apart because
    // __builtin_clz is undefined for it.
    return mask == 0 ? 0 : 31 - __builtin_clz(mask);
}

DDSURFACEDESC2 SizedDesc(int width, int height, DWORD caps)
{
    DDSURFACEDESC2 desc{};
    // DirectDraw reads only the fields named in these flags, so a field added below needs its flag
    // here as well.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

void BuildTables(std::uint32_t mask, int bits, std::vector<int>& addTable, int (&convertTable)[256])
{
    // Room for the sum of two channel values: with 5 bits each is at most 31, so sums run from 0
    // to 62 and need 63 entries. Entries above 31 are held at 31, which lets an additive blend
    // look up the sum without a separate clamp.
    const int size = (1 << (bits + 1)) - 1;
    const int top = (1 << bits) - 1;
    addTable.assign(static_cast<std::size_t>(size), 0);
    for (int i = 0; i < size; ++i)
        addTable[static_cast<std::size_t>(i)] = std::min(i, top);
    // Maps a channel value from 0 to 255 straight to its bits in the pixel. For mask 0xF800 and
    // value 128, 63488 * 128 / 255 is 31868, and masking leaves 0x7800; value 255 gives the whole
    // mask. The product fits 32 bits as long as the mask lies within the low 24.
    for (std::uint32_t i = 0; i < 256; ++i)
        convertTable[i] = static_cast<int>(mask & (mask * i / 255));
}

} // namespace

// The 3D interface is owned here and lives until the destructor; the application is only pointed
// to.
DDInterface::DDInterface(TeskAppBase* app) : mApp(app), mD3DInterface(new D3DInterface) {}

// Cleanup still calls the 3D interface, so the delete has to come after it. The tester is deleted
// only here, which is why it outlives a repeated Init.
DDInterface::~DDInterface()
{
    Cleanup();
    delete mD3DInterface;
    delete mD3DTester;
}

std::string DDInterface::ResultToString(int result)
{
    switch (result)
    {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
        return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    default:
        return "RESULT_UNKNOWN";
    }
}

// Can be called again to change mode. Callers must look at the result, as a failure can leave some
// surfaces in place until the next Cleanup.
int DDInterface::Init(HWND window, bool windowed)
{
    // Cleanup takes this lock again on the same thread, so it has to be re-entrant.
    CriticalSectionLock lock(&mCritSect);
    mInitialized = false;
    Cleanup();

    // CheckResult returns true for a failure, here and in the steps below.
    if (CheckResult(Platform::DirectDraw::Create(&mDD7), "DirectDrawCreateEx"))
        return RESULT_DD_CREATE_FAIL;
    // The software device offers both interfaces on one object.
    mDD7->AddRef();
    // Two pointers to one object need two references, because Cleanup releases each of them.
    mDD = mDD7;

    // Has to run before the surfaces are made, since it can switch mIs3D on and that decides their
    // kind. It returns true only in the call that ran the test, so the application is not notified
    // again on a later Init.
    if (CreateD3DTester(window) && mD3DTester->mResultsChanged)
        mApp->Notify3DTestChanged();

    Platform::GetWindowSystem().ScreenSize(mDesktopWidth, mDesktopHeight);
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    // A 1280 wide game that does not fit the desktop drops to 1024 by 768. The application's own
    // fields are changed, and that must happen before they are copied below.
    if (mApp->mWidth == 1280 && mDesktopWidth < 1280)
    {
        mApp->mWidth = 1024;
        mApp->mHeight = 768;
        mApp->mWideScreen = false;
    }

    mHWnd = window;
    mWidth = mApp->mWidth;
    mHeight = mApp->mHeight;
    mAspect.Set(mWidth, mHeight);
    // The display starts out the same size as the drawing; InitWindowed or InitFullScreen may
    // enlarge it afterwards.
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mIsAspectCorrected = false;
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    // Copied before the aspect correction moves mPresentationRect, so the application's bounds
    // keep the drawing size at the origin.
    mApp->mScreenBounds = mPresentationRect;
    mFullscreenBits = mApp->mColorDepth;
    mIsWindowed = windowed;
    mHasOldCursorArea = false;

    DebugPrint("Application requests %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
               static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator);

    const int result = windowed ? InitWindowed(window) : InitFullScreen(window);
    if (result != RESULT_OK)
        return result;

    DebugPrint("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
               static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator);

    DWORD rate = 0;
    const bool rateRead = mDD->GetMonitorFrequency(&rate) >= 0;
    mRefreshRate = static_cast<int>(rate);
    // The rate is kept between 60 and 100: a reading of 144 becomes 100, while 50 or a failed
    // reading becomes 60. In these cases the application is told not to rely on vertical sync.
    if (!rateRead || mRefreshRate < 60 || mRefreshRate > 100)
    {
        mRefreshRate = !rateRead || mRefreshRate < 60 ? 60 : 100;
        mApp->mVSyncUnusable = true;
    }
    // Whole milliseconds, so 60 gives 16 and 100 gives 10. The limits above also keep the divisor
    // from being zero.
    mMillisPerFrame = 1000 / mRefreshRate;

    const int cursorResult = CreateCursorAreas();
    if (cursorResult != RESULT_OK)
        return cursorResult;

    DDSURFACEDESC2 desc{};
    mPrimarySurface->GetSurfaceDesc(&desc);
    // Checked before the masks are read, so the channel tables are built only for 16 or 32 bits
    // per pixel.
    if (desc.ddpfPixelFormat.dwRGBBitCount != 16 && desc.ddpfPixelFormat.dwRGBBitCount != 32)
        return RESULT_INVALID_COLORDEPTH;
    ReadPixelFormat(desc);
    BuildChannelTables();

    SetDrawToVideoMemory(mDrawToVideoMemory);

    // Comes last because the 3D device is handed this whole object and so finds the surfaces and
    // the pixel format ready.
    if (mIs3D && !mD3DInterface->Init(this))
    {
        mErrorString = "3D init error: " + gLastD3DError;
        return RESULT_3D_FAIL;
    }

    ++mInitCount;
    mInitialized = true;
    return RESULT_OK;
}

int DDInterface::InitWindowed(HWND window)
{
    const AspectRatio& hack = mApp->mWindowAspect;
    DebugPrint("Hack aspect is                   [%2d:%2d]\n", hack.mNumerator, hack.mDenominator);
    // The window must be widened before the primary is described, because its size is taken from
    // mDisplayWidth and mDisplayHeight.
    if (mApp->mWindowAspectHack && mAspect.IsNarrowerThan(hack))
        WidenWindow(window, hack);
    DebugPrint("Window is            %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDisplayWidth),
               static_cast<unsigned long>(mDisplayHeight), mDisplayAspect.mNumerator,
               mDisplayAspect.mDenominator);
    mDD->SetCooperativeLevel(window, DDSCL_NORMAL);

    // A window's primary is its client area, which is the display size.
    DDSURFACEDESC2 primary = SizedDesc(mDisplayWidth, mDisplayHeight, DDSCAPS_PRIMARYSURFACE);
    if (mIs3D)
        primary.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
    const HRESULT created = CreateSurface(&primary, &mPrimarySurface);
    // Tested ahead of the general check so that an unsupported colour depth gets its own result
    // code.
    if (created == DDERR_INVALIDPIXELFORMAT)
        return RESULT_INVALID_COLORDEPTH;
    if (CheckResult(created, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;

    // The frame is drawn at the application's size, not the display's. For 3D it has to be a video
    // memory surface the device can render to; otherwise system memory suits the writers, which go
    // through its pixels with the processor.
    DDSURFACEDESC2 draw = SizedDesc(mWidth, mHeight,
                                    mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                          : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&draw, &mDrawSurface), "CreateSurface Windowed DrawSurface"))
        return RESULT_SURFACE_FAIL;
    return CreateClipper(window, "CreateClipper Windowed");
}

// The client area grows to the aspect about its old centre, never past the screen's top or left
// edge; the window system draws no frame, so the client area is the whole window.
void DDInterface::WidenWindow(HWND window, const AspectRatio& aspect)
{
    mIsAspectCorrected = true;
    mDisplayHeight = mHeight;
    // The height stays and the width follows the aspect: 800 by 600 at 16 to 9 becomes 600 * 16 /
    // 9 = 1066 wide. The window then moves left by (1066 - 800) / 2 = 133.
    mDisplayWidth = mHeight * aspect.mNumerator / aspect.mDenominator;
    mDisplayAspect = aspect;
    Platform::WindowSystem& windows = Platform::GetWindowSystem();
    int left = 0;
    int top = 0;
    windows.ClientOrigin(window, left, top);
    left -= (mDisplayWidth - mWidth) / 2;
    top -= (mDisplayHeight - mHeight) / 2;
    windows.PlaceWindow(window, std::max(left, 0), std::max(top, 0), mDisplayWidth, mDisplayHeight);
    // The picture keeps its size and is centred, so in that example it starts at x 133 with an
    // equal margin on each side.
    mPresentationRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
}

int DDInterface::InitFullScreen(HWND window)
{
    DebugPrint("Desktop is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDesktopWidth),
               static_cast<unsigned long>(mDesktopHeight), mDesktopAspect.mNumerator,
               mDesktopAspect.mDenominator);
    // Correction is limited to 3D with the wide screen setting on and a desktop wider in shape
    // than the drawing. Otherwise the display mode is simply the drawing size.
    if (mIs3D && mAspect.IsNarrowerThan(mDesktopAspect) && mApp->mWideScreen)
    {
        mIsAspectCorrected = true;
        mDisplayWidth = mDesktopWidth;
        mDisplayHeight = mDesktopHeight;
        mDisplayAspect = mDesktopAspect;
        mPresentationRect.mY = 0;
        mPresentationRect.mHeight = mDesktopHeight;
        if (mApp->mStretch)
        {
            mPresentationRect.mX = 0;
            mPresentationRect.mWidth = mDesktopWidth;
        }
        else
        {
            // Scales to the full desktop height and keeps the proportions: 800 by 600 on 1920 by
            // 1080 becomes 800 * 1080 / 600 = 1440 wide, starting at x (1920 - 1440) / 2 = 240.
            mPresentationRect.mWidth = mWidth * mDesktopHeight / mHeight;
            mPresentationRect.mX = (mDesktopWidth - mPresentationRect.mWidth) / 2;
        }
    }
    DebugPrint("Display is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mDisplayWidth),
               static_cast<unsigned long>(mDisplayHeight), mDisplayAspect.mNumerator,
               mDisplayAspect.mDenominator);

    // DirectDraw grants a flipping primary only to a window with exclusive access, so this has to
    // come before the mode change and the surfaces.
    if (CheckResult(mDD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                    "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (CheckResult(mDD->SetDisplayMode(mDisplayWidth, mDisplayHeight, mFullscreenBits),
                    "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    // No size is given, since a full screen primary takes that of the display mode just set. With
    // one back buffer the chain has two surfaces.
    DDSURFACEDESC2 primary{};
    primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.dwBackBufferCount = 1;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (mIs3D)
        primary.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
    if (CheckResult(CreateSurface(&primary, &mPrimarySurface), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;

    // Gamma control is optional and its absence is no error. The ramp is saved here so that
    // Cleanup can put it back.
    if (mPrimarySurface->GetGammaControl(&mGammaControl) >= 0)
        mGammaControl->GetGammaRamp(0, &mOldGammaRamp);

    // The back buffer was made along with the primary and is only looked up here. The lookup adds
    // a reference, which Cleanup releases.
    DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER};
    if (CheckResult(mPrimarySurface->GetAttachedSurface(&backCaps, &mSecondarySurface), "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;
    // Margins beside mPresentationRect would show whatever the buffers held. Both are cleared
    // because they take turns on the screen.
    if (mIsAspectCorrected)
    {
        ClearSurface(mPrimarySurface);
        ClearSurface(mSecondarySurface);
    }

    DDSURFACEDESC2 draw = SizedDesc(mWidth, mHeight,
                                    mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                                          : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&draw, &mDrawSurface), "CreateSurface FullScreen DrawSurface"))
        return RESULT_SURFACE_FAIL;
    const int clipper = CreateClipper(window, "CreateClipper FullScreen");
    if (clipper != RESULT_OK)
        return clipper;
    if (!mApp->mKeepFlipChain)
        mDD->FlipToGDISurface();
    return RESULT_OK;
}

int DDInterface::CreateClipper(HWND window, const char* step)
{
    Platform::DDClipper* clipper = nullptr;
    if (CheckResult(mDD->CreateClipper(0, &clipper, nullptr), step))
        return RESULT_FAIL;
    // If the window cannot be set, the primary is left without a clipper and set-up still goes on.
    if (clipper->SetHWnd(0, window) >= 0)
        mPrimarySurface->SetClipper(clipper);
    // The primary holds its own reference once the clipper is attached, so the local one is given
    // up in either case.
    clipper->Release();
    return RESULT_OK;
}

int DDInterface::CreateCursorAreas()
{
    DDSURFACEDESC2 desc =
        SizedDesc(mCursorWidth, mCursorHeight, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&desc, &mOldCursorArea), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    // Described afresh because the first CreateSurface call received the description by pointer
    // and may have changed it.
    desc = SizedDesc(mCursorWidth, mCursorHeight, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (CheckResult(CreateSurface(&desc, &mNewCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    mOldCursorAreaImage = new DDImage(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    // Both flags must be off, or Blit would send cursor drawing to the memory image instead of
    // this surface.
    mOldCursorAreaImage->ForceAlphaFlags(false, false);
    mNewCursorAreaImage = new DDImage(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->ForceAlphaFlags(false, false);
    return RESULT_OK;
}

void DDInterface::ReadPixelFormat(const DDSURFACEDESC2& desc)
{
    mRGBBits = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    mRedMask = desc.ddpfPixelFormat.dwRBitMask;
    mGreenMask = desc.ddpfPixelFormat.dwGBitMask;
    mBlueMask = desc.ddpfPixelFormat.dwBBitMask;
    mRedShift = Platform::LowestBit(mRedMask);
    mGreenShift = Platform::LowestBit(mGreenMask);
    mBlueShift = Platform::LowestBit(mBlueMask);
    // Width of the channel from its outermost bits, which assumes a mask without gaps: green
    // 0x07E0 runs from bit 5 to bit 10, so it has 10 - 5 + 1 = 6 bits.
    mRedBits = HighestBit(mRedMask) - mRedShift + 1;
    mGreenBits = HighestBit(mGreenMask) - mGreenShift + 1;
    mBlueBits = HighestBit(mBlueMask) - mBlueShift + 1;
}

// Must follow ReadPixelFormat, which supplies the masks and bit counts, and be repeated whenever
// the format changes.
void DDInterface::BuildChannelTables()
{
    BuildTables(mRedMask, mRedBits, mRedAddTable, mRedConvertTable);
    BuildTables(mGreenMask, mGreenBits, mGreenAddTable, mGreenConvertTable);
    BuildTables(mBlueMask, mBlueBits, mBlueAddTable, mBlueConvertTable);
}

bool DDInterface::CreateD3DTester(HWND window)
{
    // The test runs at most once per object, and only if the application wants it and a factory
    // for the tester is set. A false result means no test ran now, not that one failed.
    if (mD3DTester != nullptr || (!mApp->mTest3D && !mApp->mAutoEnable3D) || gMakeD3DTester == nullptr)
        return false;
    mD3DTester = gMakeD3DTester();
    mD3DTester->SetVidMemThresholds(static_cast<std::uint32_t>(mApp->mTest3DMinVideoMemory),
                                    static_cast<std::uint32_t>(mApp->mTest3DGoodVideoMemory));
    mD3DTester->Run(window, mDD7);
    if (mApp->mAutoEnable3D)
        mIs3D = true;
    return true;
}

// Works on a partly built display too, since pointers are tested or cleared as it goes, and a
// second call finds nothing left to release.
void DDInterface::Cleanup()
{
    CriticalSectionLock lock(&mCritSect);
    mInitialized = false;
    // The 3D side goes first, while the surfaces and the device it was started with still exist.
    if (mD3DInterface != nullptr)
        mD3DInterface->Cleanup();
    // The cursor images wrap the two cursor surfaces, so they are deleted before those surfaces
    // are released.
    delete mOldCursorAreaImage;
    mOldCursorAreaImage = nullptr;
    delete mNewCursorAreaImage;
    mNewCursorAreaImage = nullptr;
    ReleaseAndClear(mOldCursorArea);
    ReleaseAndClear(mNewCursorArea);
    delete mScreenImage;
    mScreenImage = nullptr;
    ReleaseAndClear(mDrawSurface);
    ReleaseAndClear(mSecondarySurface);
    ReleaseAndClear(mPrimarySurface);
    // Gives up exclusive access while the device still exists. The window is the one stored by the
    // last Init.
    if (mDD != nullptr)
        mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
    ReleaseAndClear(mDD);
    ReleaseAndClear(mDD7);
    // The control is set only by a full screen set-up that offered gamma, so a window's ramp is
    // never touched.
    if (mGammaControl != nullptr)
        mGammaControl->SetGammaRamp(0, &mOldGammaRamp);
    ReleaseAndClear(mGammaControl);
}

} // namespace Tesk
