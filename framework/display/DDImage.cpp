/*
 * Keeps an image's pixels as 32-bit ARGB in memory, as a DirectDraw surface, or as both, and
 * converts between them when one is asked for. CreateSurfaceFromBits fills a new surface from
 * memory and GetBits reads one back; both work through a counted lock, whose descriptor
 * mLockedDesc tells the pixel loops the address, pitch and format. The drawing methods here choose
 * per call between the 3D device, the locked surface and the MemoryImage version. A direct surface
 * write runs between BeginSurfaceWrite and EndSurfaceWrite, which settle newer memory pixels first
 * and drop the outdated ones afterwards.
 */
#include "DDImage.h"

#include "Color.h"
#include "CriticalSectionLock.h"
#include "D3DInterface.h"
#include "DDInterface.h"
#include "Span.h"
#include "SurfacePixels.h"
#include "TeskAppBase.h"
#include "Transform2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tesk
{

namespace
{

std::uint8_t* RowOf(const DDSURFACEDESC2& desc, int y)
{
    // The pitch is in bytes and can exceed the width times the pixel size, so rows must be stepped
    // by it.
    return static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
}

// Any size other than 2 is read as four bytes, so the callers check for 2 or 4 first.
std::uint32_t ReadSurfacePixel(const std::uint8_t* row, int x, int bytes)
{
    if (bytes == 2)
        return reinterpret_cast<const std::uint16_t*>(row)[x];
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

void WriteSurfacePixel(std::uint8_t* row, int x, int bytes, std::uint32_t value)
{
    if (bytes == 2)
        reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(value);
    else
        reinterpret_cast<std::uint32_t*>(row)[x] = value;
}

// A surface value that no pixel with non-zero alpha has, or `key` when every value is taken.
// 16-bit surfaces are searched over their 65536 values, 32-bit ones over the colours they can
// hold, by the RGB they show: a candidate must show exactly its own colour, so no two colours the
// surface holds apart can share a slot of the bitmap, whatever the channel order.
std::uint32_t FreeKey(const std::uint32_t* bits, std::size_t count, const SurfaceChannels& channels,
                      int bytes, std::uint32_t key)
{
    const bool wide = bytes == 4;
    const auto slot = [&](std::uint32_t value) {
        return wide ? channels.ToArgb(value) & 0x00FFFFFFu : value;
    };
    // One bit per possible value: 65536 for a 16-bit surface, or 16777216 for a 32-bit one, which
    // takes about 2 MB while the search runs.
    const std::size_t values = wide ? 0x1000000u : 0x10000u;
    std::vector<bool> used(values, false);
    // Fully clear pixels are left out, since the caller writes them as the key whatever their
    // colour.
    for (std::size_t i = 0; i < count; ++i)
        if ((bits[i] >> 24) != 0)
            used[slot(channels.FromArgb(bits[i]))] = true;
    // Takes the lowest free value. If a 16-bit image uses only the value 0, slot 0 is taken and
    // the key becomes 1.
    for (std::uint32_t v = 0; v < values; ++v)
    {
        const std::uint32_t candidate = wide ? channels.FromArgb(v) : v;
        if (!used[v] && slot(candidate) == v)
            return candidate;
    }
    return key;
}

} // namespace

// Takes the display from the global application. Without one mDDInterface stays null, and the
// image lives in memory only, because CreateSurfaceFromBits then refuses to make a surface.
DDImage::DDImage()
    : MemoryImage(gTeskAppBase), mDDInterface(gTeskAppBase != nullptr ? gTeskAppBase->mDDInterface : nullptr)
{
    Init();
}

// With no display yet (tools, tests) the image belongs to the global application like any other.
DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->mApp : gTeskAppBase), mDDInterface(display)
{
    Init();
}

// Registers the image with its display; the destructor undoes this under the same null test, so
// the two stay paired.
void DDImage::Init()
{
    if (mDDInterface != nullptr)
        mDDInterface->AddDDImage(this);
}

DDImage::~DDImage()
{
    ReleaseSurface();
    if (mDDInterface != nullptr)
        mDDInterface->RemoveDDImage(this);
}

// Drops the surface without saving its pixels. Callers that still need them go through
// DeleteSurface or call GetBits first.
void DDImage::ReleaseSurface()
{
    if (mSurface == nullptr)
        return;
    // Nested locks share one DirectDraw lock, so a single Unlock is enough whatever the count.
    if (mLockCount > 0)
        mSurface->Unlock(nullptr);
    mLockCount = 0;
    mSurface->Release();
    mSurface = nullptr;
    mSurfaceAdopted = false;
    mBitsAhead = false;
}

// A null image, or one that isn't a DDImage, gives false because the cast yields null. The match
// is by surface pointer, so the answer changes when the display switches its draw surface or
// leaves 3D.
bool DDImage::Check3D(Image* image)
{
    auto* ddImage = dynamic_cast<DDImage*>(image);
    return ddImage != nullptr && ddImage->mDDInterface != nullptr && ddImage->mDDInterface->mIs3D &&
           ddImage->mSurface != nullptr && ddImage->mSurface == ddImage->mDDInterface->mDrawSurface;
}

// Makes the surface on first use. The result is null when the image has partial alpha, has no
// display, or the surface can't be created or locked.
Platform::DDSurface* DDImage::GetSurface()
{
    if (mSurface == nullptr)
        CreateSurfaceFromBits();
    return mSurface;
}

bool DDImage::CreateSurfaceFromBits()
{
    if (mSurface != nullptr)
        return true;
    // The flags must be fresh, as they decide here whether a surface is possible at all and below
    // whether it needs a colour key. A key can only mark a pixel as clear or solid, so partial
    // alpha rules the surface out.
    UpdateAlphaFlags();
    if (mHasAlpha || mDDInterface == nullptr)
        return false;
    // Set before the attempt, so DiscardBits and ReapplyMemoryOptions try again later even if this
    // one fails.
    mWantSurface = true;
    // A palette image is expanded first, because the loops below read only mBits.
    if (mBits == nullptr && mColorTable != nullptr)
        GetBits();

    CriticalSectionLock lock(&mDDInterface->mCritSect);
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(mWidth);
    desc.dwHeight = static_cast<DWORD>(mHeight);
    desc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    // Sets mSurface, so the GetSurface call inside LockSurface returns it instead of entering this
    // function again.
    if (mDDInterface->CreateSurface(&desc, &mSurface) < 0)
        return false;
    // A surface that cannot be filled would stand for the image with blank pixels.
    if (!LockSurface())
    {
        ReleaseSurface();
        return false;
    }

    const int bytes = static_cast<int>(mLockedDesc.ddpfPixelFormat.dwRGBBitCount / 8);
    const SurfaceChannels channels(mLockedDesc.ddpfPixelFormat);
    if (mBits != nullptr && !mHasTrans)
        WriteBitsToLockedSurface();
    else if (mBits != nullptr)
    {
        const std::size_t count = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
        // The key is chosen and compared as the surface stores pixels, after the masks.
        const std::uint32_t* firstClear =
            std::find_if(mBits, mBits + count, [](std::uint32_t p) { return (p >> 24) != 0xFF; });
        // The first pixel that isn't fully opaque supplies the key; with none, the key starts as
        // 0.
        std::uint32_t key = firstClear != mBits + count ? channels.FromArgb(*firstClear) : 0;
        // An opaque pixel stored with the key's value would vanish in a keyed copy. Clear
        // 0x00000000 and opaque black 0xFF000000, for example, share the same RGB, so once only
        // colour is stored another key is needed.
        const bool collides = std::any_of(mBits, mBits + count, [&](std::uint32_t p) {
            return (p >> 24) == 0xFF && channels.FromArgb(p) == key;
        });
        if (collides)
            key = FreeKey(mBits, count, channels, bytes, key);
        for (int y = 0; y < mHeight; ++y)
        {
            std::uint8_t* row = RowOf(mLockedDesc, y);
            const std::uint32_t* src = mBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
            for (int x = 0; x < mWidth; ++x)
                WriteSurfacePixel(row, x, bytes, (src[x] >> 24) < 0xFF ? key : channels.FromArgb(src[x]));
        }
        // Low and high ends are equal, so the key is a single value. GetBits later asks the
        // surface for it to tell which pixels were clear.
        const DDCOLORKEY colorKey{key, key};
        mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    }
    UnlockSurface();
    return true;
}

// Needs the surface locked and mBits present. Pixel sizes other than two or four bytes are left
// unwritten.
void DDImage::WriteBitsToLockedSurface()
{
    const int bytes = static_cast<int>(mLockedDesc.ddpfPixelFormat.dwRGBBitCount / 8);
    if (bytes != 2 && bytes != 4)
        return;
    const SurfaceChannels channels(mLockedDesc.ddpfPixelFormat);
    // Image and surface sizes can differ, so the copy stays within the smaller of each; the source
    // rows still step by the full mWidth.
    const int height = std::min(mHeight, static_cast<int>(mLockedDesc.dwHeight));
    const int width = std::min(mWidth, static_cast<int>(mLockedDesc.dwWidth));
    for (int y = 0; y < height; ++y)
    {
        std::uint8_t* row = RowOf(mLockedDesc, y);
        const std::uint32_t* src = mBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
        for (int x = 0; x < width; ++x)
            WriteSurfacePixel(row, x, bytes, channels.FromArgb(src[x]));
    }
}

// Must run while the surface is locked, since it writes through mLockedDesc. Freeing the bits
// afterwards makes the surface the current copy, and the next GetBits reads from it.
void DDImage::SettleBits()
{
    if (!mBitsAhead || mBits == nullptr)
        return;
    WriteBitsToLockedSurface();
    mBitsAhead = false;
    FreeBits();
}

void DDImage::DeleteSurface()
{
    if (mSurface == nullptr)
        return;
    // The pixels are read back only if no bits, palette or texture data hold them already.
    if (mBits == nullptr && mColorTable == nullptr && mTextureData == nullptr)
        GetBits();
    ReleaseSurface();
}

void DDImage::DeleteMemoryCopies()
{
    // Without a surface, the memory copies may be the only pixels there are, so they stay.
    if (mSurface == nullptr)
        return;
    FreeBits();
    FreeDerivedBuffers();
    FreePalette();
    // The newer bits are gone, so an unlock has nothing left to write back.
    mBitsAhead = false;
}

// Only the outermost call locks the DirectDraw surface; inner calls raise the count and reuse
// mLockedDesc. The count rises on success alone, so a failed call needs no matching UnlockSurface.
// The draw surface of a display in 3D is refused.
bool DDImage::LockSurface()
{
    if (Check3D(this))
        return false;
    if (mLockCount == 0)
    {
        mLockedDesc = DDSURFACEDESC2{};
        if (GetSurface() == nullptr || mSurface->Lock(nullptr, &mLockedDesc, DDLOCK_WAIT, nullptr) < 0)
            return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Check3D(this) || mLockCount == 0)
        return false;
    if (--mLockCount == 0)
    {
        // Pending bits are written before the real Unlock, because the address in mLockedDesc is
        // valid only while the lock is held.
        SettleBits();
        mSurface->Unlock(nullptr);
    }
    return true;
}

HRESULT DDImage::SetSurface(Platform::DDSurface* surface)
{
    // Must come before the flag is set, because ReleaseSurface clears mSurfaceAdopted.
    ReleaseSurface();
    mSurfaceAdopted = true;
    mSurface = surface;
    // The image holds its own reference, which ReleaseSurface gives back.
    mSurface->AddRef();
    DDSURFACEDESC2 desc{};
    const HRESULT result = mSurface->GetSurfaceDesc(&desc);
    mWidth = static_cast<int>(desc.dwWidth);
    mHeight = static_cast<int>(desc.dwHeight);
    mNoLock = false;
    return result;
}

void DDImage::SetVideoMemory(bool videoMemory)
{
    if (videoMemory == mVideoMemory)
        return;
    mVideoMemory = videoMemory;
    // Brings the pixels into memory before the surface goes. The next GetSurface then makes one in
    // the newly chosen kind of memory.
    GetBits();
    DeleteSurface();
}

bool DDImage::GenerateSurface()
{
    return CreateSurfaceFromBits();
}

// Existing bits are returned as they are; without a surface the base class supplies them;
// otherwise they are read from the surface and kept. The result is null when mNoLock is set or the
// lock fails, so callers have to test it.
std::uint32_t* DDImage::GetBits()
{
    if (mBits != nullptr)
        return mBits;
    if (mSurface == nullptr)
        return MemoryImage::GetBits();
    if (mNoLock || !LockSurface())
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
    // One extra word holds a guard value behind the last pixel: a 10 by 10 image gets 101 words,
    // with the guard at index 100.
    mBits = new std::uint32_t[count + 1];
    mBits[count] = kGuardWord;
    const int bytes = static_cast<int>(mLockedDesc.ddpfPixelFormat.dwRGBBitCount / 8);
    const SurfaceChannels channels(mLockedDesc.ddpfPixelFormat);
    // Pixels of the colour key were transparent when the surface was made: they read back so.
    DDCOLORKEY key{};
    // GetColorKey fails on a surface without a key, and then no pixel is treated as clear.
    const bool keyed = mSurface->GetColorKey(DDCKEY_SRCBLT, &key) >= 0;
    for (int y = 0; y < mHeight; ++y)
    {
        const std::uint8_t* row = RowOf(mLockedDesc, y);
        std::uint32_t* out = mBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
        for (int x = 0; x < mWidth; ++x)
        {
            const std::uint32_t pixel = bytes == 2 || bytes == 4 ? ReadSurfacePixel(row, x, bytes) : 0;
            // A keyed pixel comes back as 0, fully clear black; the colour it had before the
            // surface was made isn't recovered.
            out[x] = keyed && pixel == key.dwColorSpaceLowValue ? 0 : channels.ToArgb(pixel);
        }
    }
    UnlockSurface();
    return mBits;
}

// Call this after changing the memory pixels. An own surface is now out of date and is released
// without being read, to be made again on demand, while an adopted one stays and receives the new
// bits.
void DDImage::NotifyBitsChanged()
{
    MemoryImage::NotifyBitsChanged();
    if (mSurface == nullptr)
        return;
    if (!mSurfaceAdopted)
    {
        ReleaseSurface();
        return;
    }
    if (mBits == nullptr)
        return;
    mBitsAhead = true;
    // The lock and unlock pair exists for its side effect: the outermost unlock runs SettleBits.
    // If a lock is already held, the holder's last unlock does the same.
    if (mLockCount == 0 && LockSurface())
        UnlockSurface();
}

// While a surface exists the flags keep their last values, as the pixels may no longer be in
// memory to scan. CreateSurfaceFromBits therefore updates them before it makes the surface.
void DDImage::UpdateAlphaFlags()
{
    if (mSurface == nullptr)
        MemoryImage::UpdateAlphaFlags();
}

void DDImage::Create(int width, int height)
{
    // Unlike a plain memory image, the alpha flags stay as they are.
    const bool hasTrans = mHasTrans;
    const bool hasAlpha = mHasAlpha;
    // Its pixels come back from the surface, if it has one, not from a cleared block.
    FreeBits();
    MemoryImage::Create(width, height);
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

// Leaves the image in the form its owner draws from: memory when the owner is in 3D, the surface
// when one is wanted and possible, and otherwise whatever the base class keeps.
void DDImage::DiscardBits()
{
    if (mSurfaceAdopted)
        return;
    mDiscardBits = true;
    // Done while the bits are still there, since the attempt to make a surface depends on the
    // flags.
    UpdateAlphaFlags();
    if (mOwner != nullptr && mOwner->mDDInterface != nullptr && mOwner->Is3D())
    {
        if (mSurface != nullptr)
        {
            // Called explicitly because DeleteSurface skips the read-back when a palette or
            // texture data exists.
            GetBits();
            DeleteSurface();
        }
        MemoryImage::DiscardBits();
        return;
    }
    // Also true when the surface already existed; either way it holds the pixels, so the bits and
    // palette can go.
    if (mWantSurface && CreateSurfaceFromBits())
    {
        FreeBits();
        FreePalette();
        return;
    }
    MemoryImage::DiscardBits();
}

void DDImage::DeleteAllCaches()
{
    if (mSurfaceAdopted)
        return;
    MemoryImage::DeleteAllCaches();
    // Runs after the base class has cleared its caches, so DeleteSurface judges by what is left in
    // memory whether the pixels must be read back.
    DeleteSurface();
}

void DDImage::ReapplyMemoryOptions()
{
    MemoryImage::ReapplyMemoryOptions();
    // Only images that once asked for a surface get one again; the others stay in memory.
    if (mWantSurface)
        CreateSurfaceFromBits();
}

void DDImage::DeleteNativeBuffers()
{
    if (mSurfaceAdopted)
        return;
    MemoryImage::DeleteNativeBuffers();
    DeleteSurface();
}

bool DDImage::ConvertToPalette()
{
    const bool converted = MemoryImage::ConvertToPalette();
    if (converted)
        DeleteSurface();
    return converted;
}

// Only Locked obliges the caller to call EndSurfaceWrite. The other two results leave no lock
// behind.
DDImage::SurfaceWrite DDImage::BeginSurfaceWrite()
{
    // An image that can hold no surface is drawn in memory instead of not at all.
    if (GetSurface() == nullptr)
        return SurfaceWrite::InMemory;
    if (!LockSurface())
        return SurfaceWrite::Skipped;
    // Puts pending memory pixels under the coming drawing. Left until later, the unlock would
    // write those older pixels over it.
    SettleBits();
    return SurfaceWrite::Locked;
}

void DDImage::EndSurfaceWrite()
{
    UnlockSurface();
    // The memory copies lack what was just drawn, and GetBits would return them in preference to
    // the surface.
    DeleteMemoryCopies();
}

// Reads mLockedDesc, so it is meaningful only under a lock. Any 32-bit layout counts as 0x888
// without a look at its masks, while 16-bit ones must match exactly: 0x7C00, 0x03E0 and 0x001F
// give 0x555.
int DDImage::LockedFormatId() const
{
    const DDPIXELFORMAT& f = mLockedDesc.ddpfPixelFormat;
    if (f.dwRGBBitCount == 32)
        return 0x888;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F)
        return 0x565;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F)
        return 0x555;
    return 0;
}

// Fills spans with one colour, weighted per pixel by a coverage mask whose top left corner lies at
// coverX, coverY. Nothing is clipped on the surface path, so the spans must lie inside both the
// mask and the surface.
void DDImage::FillSpansWithCoverage(const Span* spans, int count, const Color* color, int drawMode,
                                    const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                    int coverHeight)
{
    if (count <= 0)
        return;
    if (Check3D(this))
    {
        // Finds the box around all spans, with right and bottom inclusive: x 10 and width 5 end at
        // 14, and the scratch image becomes 14 - 10 + 1 = 5 wide.
        int left = spans[0].mX;
        int right = spans[0].mX + spans[0].mWidth - 1;
        int top = spans[0].mY;
        int bottom = spans[0].mY;
        for (int i = 1; i < count; ++i)
        {
            left = std::min(left, spans[i].mX);
            right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
            top = std::min(top, spans[i].mY);
            bottom = std::max(bottom, spans[i].mY);
        }
        std::vector<Span> rebased(spans, spans + count);
        // Spans and mask origin move by the same amount, so each pixel keeps its mask entry. With
        // left 10 and coverX 8, x 10 becomes 0 and the origin -2, which is still mask column 2.
        for (Span& span : rebased)
        {
            span.mX -= left;
            span.mY -= top;
        }
        MemoryImage scratch;
        scratch.Create(right - left + 1, bottom - top + 1);
        scratch.MemoryImage::FillSpansWithCoverage(rebased.data(), count, color, drawMode, coverage,
                                                   coverX - left, coverY - top, coverWidth, coverHeight);
        const Rect whole(0, 0, scratch.mWidth, scratch.mHeight);
        // The scratch pixels already carry the colour, so the copy to the 3D device is tinted
        // white to leave them unchanged.
        Blit(&scratch, left, top, &whole, &Color::White, drawMode);
        return;
    }
    // An image that can hold no surface is drawn in memory instead.
    if (GetSurface() == nullptr)
    {
        MemoryImage::FillSpansWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY,
                                           coverWidth, coverHeight);
        return;
    }
    if (!LockSurface())
        return;
    SettleBits();
    const int bytes = static_cast<int>(mLockedDesc.ddpfPixelFormat.dwRGBBitCount / 8);
    if (bytes == 2 || bytes == 4)
    {
        const std::uint32_t masks[3] = {mLockedDesc.ddpfPixelFormat.dwRBitMask,
                                        mLockedDesc.ddpfPixelFormat.dwGBitMask,
                                        mLockedDesc.ddpfPixelFormat.dwBBitMask};
        const std::uint32_t channels[3] = {static_cast<std::uint32_t>(color->mRed),
                                           static_cast<std::uint32_t>(color->mGreen),
                                           static_cast<std::uint32_t>(color->mBlue)};
        std::uint32_t packed = 0;
        // Scales each channel inside its own mask position: red 128 with mask 0xF800 gives 0x7C00,
        // cut by the mask to 0x7800. The 64-bit product leaves room for a channel in the top byte.
        for (int c = 0; c < 3; ++c)
            packed |= static_cast<std::uint32_t>((static_cast<std::uint64_t>(masks[c]) * channels[c]) >> 8) &
                      masks[c];
        for (int i = 0; i < count; ++i)
        {
            const Span& span = spans[i];
            std::uint8_t* row = RowOf(mLockedDesc, span.mY);
            const std::uint8_t* cover =
                coverage + static_cast<std::ptrdiff_t>(span.mY - coverY) * coverWidth + (span.mX - coverX);
            for (int x = 0; x < span.mWidth; ++x)
            {
                // Adding one lets full coverage keep the whole alpha: 255 with alpha 255 gives
                // (256 * 255) >> 8 = 255, while coverage 0 gives 0 and leaves the pixel as it was.
                const int w = ((cover[x] + 1) * color->mAlpha) >> 8;
                const std::uint32_t dest = ReadSurfacePixel(row, span.mX + x, bytes);
                std::uint32_t out = 0;
                for (int c = 0; c < 3; ++c)
                    out |= static_cast<std::uint32_t>(((static_cast<std::uint64_t>(dest & masks[c]) *
                                                        static_cast<std::uint64_t>(256 - w)) +
                                                       static_cast<std::uint64_t>(packed & masks[c]) *
                                                           static_cast<std::uint64_t>(w)) >>
                                                      8) &
                           masks[c];
                WriteSurfacePixel(row, span.mX + x, bytes, out);
            }
        }
    }
    EndSurfaceWrite();
}

// In 3D the device draws the source, provided it is a MemoryImage; any other kind is skipped. In
// 2D the software rasteriser writes straight into the locked surface, or into memory when no
// surface can be made.
void DDImage::BlitMatrix(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip,
                         const Color* color, int drawMode, const Rect* srcRect, bool linearFilter)
{
    src->mDrawn = true;
    if (Check3D(this))
    {
        if (auto* image = dynamic_cast<MemoryImage*>(src); image != nullptr)
        {
            Transform2D transform;
            // Only the matrix part is copied in, because the device call takes a Transform2D while
            // the caller supplies a plain Matrix3.
            static_cast<Matrix3&>(transform) = *matrix;
            mDDInterface->mD3DInterface->BltTransformed(image, clip, color, drawMode, srcRect, &transform,
                                                        linearFilter, x, y, true);
        }
        return;
    }
    const SurfaceWrite write = BeginSurfaceWrite();
    if (write == SurfaceWrite::InMemory)
        MemoryImage::BlitMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, linearFilter);
    // Covers two cases: the memory version has already drawn, or the lock failed and nothing is
    // drawn.
    if (write != SurfaceWrite::Locked)
        return;
    // A 16-bit layout the rasteriser has no target for is left undrawn.
    if (const int format = LockedFormatId(); format != 0)
        BlitMatrixToBits(src, x, y, matrix, clip, color, drawMode, srcRect, mLockedDesc.lpSurface,
                         mLockedDesc.lPitch, format, linearFilter);
    EndSurfaceWrite();
}

// Follows the same routes as BlitMatrix, with a list of triangles in place of a matrix and tx, ty
// passed on as their offset.
void DDImage::BlitTriangles(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                            const Color* color, int drawMode, float tx, float ty, bool linearFilter)
{
    src->mDrawn = true;
    if (Check3D(this))
    {
        if (auto* image = dynamic_cast<MemoryImage*>(src); image != nullptr)
            mDDInterface->mD3DInterface->BltTriangles(triangles, count, color, drawMode, image, tx, ty,
                                                      linearFilter);
        return;
    }
    const SurfaceWrite write = BeginSurfaceWrite();
    if (write == SurfaceWrite::InMemory)
        MemoryImage::BlitTriangles(src, triangles, count, clip, color, drawMode, tx, ty, linearFilter);
    if (write != SurfaceWrite::Locked)
        return;
    if (const int format = LockedFormatId(); format != 0)
        BlitTrianglesToBits(src, triangles, count, clip, color, drawMode, mLockedDesc.lpSurface,
                            mLockedDesc.lPitch, format, tx, ty, linearFilter);
    // Runs even when the format was unknown and nothing was drawn, because the lock from
    // BeginSurfaceWrite must be given back.
    EndSurfaceWrite();
}

} // namespace Tesk
