// The Direct3D device on the display's draw surface, and the images' textures.
#include "D3DInterface.h"

#include "CriticalSectionLock.h"
#include "DDInterface.h"
#include "DirectXErrors.h"
#include "MemoryImage.h"
#include "ReleaseAndClear.h"
#include "SoftwareDevice.h"
#include "TeskAppBase.h"
#include "TextureData.h"
#include "TexturePixelFormat.h"

#include <algorithm>

namespace Tesk
{

// These limits stand until InitDevice replaces them with what the device reports.
int gMinTextureWidth = 64;
int gMinTextureHeight = 64;
int gMaxTextureWidth = 64;
int gMaxTextureHeight = 64;
int gMaxTextureAspectRatio = 1;
int gSupportedPixelFormats = 0;
bool gLinearFilter = false;

namespace
{

const char* const kRuntimeErrorKey = "Test3D\\RuntimeError";

} // namespace

bool D3DCheckResult(HRESULT result, const char* step)
{
    // Failed HRESULTs are negative. The function returns true for failure, so callers can chain
    // steps with || and stop at the first that fails.
    if (result >= 0)
        return false;
    gLastD3DError = std::string(step) + ": " + DirectXErrorName(result);
    // A device failing on every draw would otherwise write the same text to the settings once
    // per draw call.
    if (gTeskAppBase != nullptr)
    {
        std::string stored;
        if (!gTeskAppBase->ReadSettingString(kRuntimeErrorKey, stored) || stored != gLastD3DError)
            gTeskAppBase->WriteSettingString(kRuntimeErrorKey, gLastD3DError);
    }
    return true;
}

// The software source is the default; another one must be set before Init, which calls it through
// InitDevice.
D3DInterface::D3DInterface() : mDirect3DSource(&CreateSoftwareDirect3D)
{
    gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface()
{
    D3DInterface::Cleanup();
}

bool D3DInterface::Init(DDInterface* display)
{
    gLastD3DError.clear();
    mDisplay = display;
    mDD7 = display->mDD7;
    mHWnd = display->mHWnd;
    mWidth = display->mWidth;
    mHeight = display->mHeight;
    // The software display's surfaces are already in their version-7 form.
    if (D3DCheckResult(display->mDrawSurface != nullptr ? DD_OK : DDERR_INVALIDOBJECT, "Query DrawSurface"))
        return false;
    mDrawSurface = display->mDrawSurface;
    // Takes a reference of its own on the display's surface, which Cleanup gives back.
    mDrawSurface->AddRef();
    mIsWindowed = display->mIsWindowed;
    return InitDevice();
}

bool D3DInterface::InitDevice()
{
    // The steps run in order and stop at the first failure, so CreateDevice is not called without
    // mD3D. Whatever was obtained before a failure stays held until Cleanup.
    if (D3DCheckResult(mDirect3DSource(mDD7, &mD3D), "QueryInterface IID_IDirect3D7") ||
        D3DCheckResult(mD3D->CreateDevice(mDrawSurface, &mD3DDevice), "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    D3DDEVICEDESC7 desc{};
    if (D3DCheckResult(mD3DDevice->GetCaps(&desc), ""))
        return false;

    gMinTextureWidth = static_cast<int>(desc.dwMinTextureWidth);
    gMinTextureHeight = static_cast<int>(desc.dwMinTextureHeight);
    // Larger limits are cut to 1024: a device reporting 4096 is used as 1024, one reporting 512
    // keeps 512.
    gMaxTextureWidth = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureWidth, 1024));
    gMaxTextureHeight = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureHeight, 1024));
    gMaxTextureAspectRatio = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureAspectRatio, 65536));
    gLinearFilter = false;
    // A maximum width of 0 is read as no usable limits, so the 64 by 64 square comes back.
    // Otherwise the minimums are raised to at least 1, and an aspect ratio of 0 becomes 65536, the
    // widest allowed here.
    if (desc.dwMaxTextureWidth == 0)
    {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    }
    else
    {
        gMinTextureWidth = std::max(gMinTextureWidth, 1);
        gMinTextureHeight = std::max(gMinTextureHeight, 1);
        if (gMaxTextureAspectRatio == 0)
            gMaxTextureAspectRatio = 65536;
    }

    // Starts from zero so that formats of an earlier device do not linger; each listed format then
    // adds its bits.
    gSupportedPixelFormats = 0;
    std::vector<DDPIXELFORMAT> formats;
    mD3DDevice->EnumTextureFormats(&formats);
    for (const DDPIXELFORMAT& format : formats)
        gSupportedPixelFormats |= ClassifyPixelFormat(format);
    // Without alpha in palettes the 8-bit palette format is struck out, even if the device listed
    // it.
    if ((desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE) == 0)
        gSupportedPixelFormats &= ~PixelFormat_Palette8;

    SetupViewport();
    // Paints the whole target opaque black. Only the colour target is cleared, so the depth and
    // stencil arguments have no effect.
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    return true;
}

void D3DInterface::SetupViewport()
{
    mViewport = D3DVIEWPORT7{0, 0, static_cast<DWORD>(mWidth), static_cast<DWORD>(mHeight), 0.0f, 1.0f};
    mD3DDevice->SetViewport(&mViewport);
}

void D3DInterface::Cleanup()
{
    // The order matters: the scene ends while the device still exists, the textures go before the
    // device, and the device goes before mD3D and the surface it draws on.
    D3DInterface::Flush();
    for (MemoryImage* image : mImageSet)
    {
        delete static_cast<TextureData*>(image->mTextureData);
        // With the pointer null, CreateImageTexture builds fresh data if the image is drawn again.
        image->mTextureData = nullptr;
    }
    mImageSet.clear();
    ReleaseAndClear(mD3DDevice);
    ReleaseAndClear(mD3D);
    ReleaseAndClear(mDrawSurface);
}

void D3DInterface::Flush()
{
    if (mSceneBegun && mD3DDevice != nullptr)
        mD3DDevice->EndScene();
    mSceneBegun = false;
    gLastD3DError.clear();
}

bool D3DInterface::CreateImageTexture(MemoryImage* image)
{
    auto* data = static_cast<TextureData*>(image->mTextureData);
    const bool created = data == nullptr;
    // Read before the texture is made, so the flag's value on entry decides whether the bits are
    // dropped afterwards.
    const bool wishedDiscard = image->mDiscardBits;
    if (created)
    {
        data = new TextureData();
        image->mTextureData = data;
        // Changes to mImageSet are made under the display's lock, here and in DeleteImageTexture.
        CriticalSectionLock lock(&mDisplay->mCritSect);
        mImageSet.insert(image);
    }
    // Runs on every call, not just the first, so existing data is checked against the image again
    // before each use.
    data->CheckCreateTextures(this, image);
    // The texture is now the image's drawable copy.
    if (created && wishedDiscard)
        image->DiscardBits();
    // A pixel format of 0 means there is no usable texture, even though the TextureData object
    // exists.
    return data->mPixelFormat != 0;
}

void D3DInterface::DeleteImageTexture(MemoryImage* image)
{
    auto* data = static_cast<TextureData*>(image->mTextureData);
    if (data == nullptr)
        return;
    delete data;
    image->mTextureData = nullptr;
    // mDisplay is null until Init, and then there is no lock to take.
    if (mDisplay != nullptr)
    {
        CriticalSectionLock lock(&mDisplay->mCritSect);
        mImageSet.erase(image);
    }
    else
        mImageSet.erase(image);
}

bool D3DInterface::RecoverBits(MemoryImage* image)
{
    auto* data = static_cast<TextureData*>(image->mTextureData);
    if (data == nullptr || data->mBitsChangedCount != image->mChangeCount || data->mPixelFormat == 0 ||
        image->mBits == nullptr)
        return false;
    std::uint32_t palette[256] = {};
    if (data->mPalette != nullptr)
    {
        PALETTEENTRY entries[256];
        data->mPalette->GetEntries(0, 0, 256, entries);
        // Packs each entry as alpha, red, green, blue, with peFlags holding the alpha: 255, 16,
        // 32, 48 becomes 0xFF102030. Without a palette the table stays all zero.
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<std::uint32_t>(entries[i].peFlags) << 24 |
                         static_cast<std::uint32_t>(entries[i].peRed) << 16 |
                         static_cast<std::uint32_t>(entries[i].peGreen) << 8 | entries[i].peBlue;
    }
    // Pieces are stored row by row, so index must advance in step with x inside y.
    std::size_t index = 0;
    for (int y = 0; y < image->mHeight; y += data->mPieceHeight)
        for (int x = 0; x < image->mWidth; x += data->mPieceWidth, ++index)
        {
            const TexturePiece& piece = data->mPieces[index];
            DDSURFACEDESC2 desc{};
            // A lock that fails partway returns false with the earlier pieces already copied, so
            // mBits may be partly filled.
            if (D3DCheckResult(piece.mTexture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr),
                               "Lock Texture"))
                return false;
            // Edge pieces may reach past the image. With an image 100 wide and pieces 64 wide, the
            // second starts at x 64 and only 36 pixels of each row are copied.
            const int w = std::min(piece.mWidth, image->mWidth - x);
            const int h = std::min(piece.mHeight, image->mHeight - y);
            // Texture rows lie lPitch bytes apart, which can be more than the pixels need, while
            // rows in mBits lie mWidth pixels apart.
            for (int row = 0; row < h; ++row)
                ConvertFromTexture(data->mPixelFormat,
                                   static_cast<const std::uint8_t*>(desc.lpSurface) +
                                       static_cast<std::ptrdiff_t>(row) * desc.lPitch,
                                   w, palette,
                                   image->mBits + static_cast<std::size_t>(y + row) * image->mWidth + x);
            // A failed unlock is only recorded, since the pixels have already been copied.
            D3DCheckResult(piece.mTexture->Unlock(nullptr), "Texture Unlock");
        }
    return true;
}

void D3DInterface::SetTexture(MemoryImage* image)
{
    if (image == nullptr)
    {
        mD3DDevice->SetTexture(0, nullptr);
        return;
    }
    // Binds the image's first piece to stage 0. If no texture could be made, the earlier binding
    // stays in place.
    if (CreateImageTexture(image))
        mD3DDevice->SetTexture(0, static_cast<TextureData*>(image->mTextureData)->mPieces.front().mTexture);
}

} // namespace Tesk
