/*
 * Keeps a picture's pixels in main memory and converts them between 32-bit ARGB, a 256-colour
 * palette and a premultiplied table in the display's channel layout. GetBits yields the ARGB
 * pixels, rebuilding them from whichever other form is left, while GetNativeAlpha, GetRLAlpha and
 * GetRLAdditive build their tables on first use and cache them. Code that writes through GetBits
 * has to call NotifyBitsChanged afterwards, or those caches go on describing the old pixels.
 * Memory can be saved by dropping a form, but another form that can restore the picture must exist
 * first.
 */
#include "MemoryImage.h"

#include "AlphaTables.h"
#include "AnimationInfo.h"
#include "BlitKernels.h"
#include "D3DInterface.h"
#include "DDInterface.h"
#include "Graphics.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace Tesk
{

namespace
{

// The image code falls back to the 32-bit layout when no display exists (tests, tools).
const NativeDisplay gDefaultFormat;

const NativeDisplay& FormatOf(const NativeDisplay* display)
{
    return display != nullptr ? *display : gDefaultFormat;
}

const NativeDisplay& OwnerFormat(const TeskAppBase* owner)
{
    if (owner != nullptr && owner->mDDInterface != nullptr)
        return *owner->mDDInterface;
    return gDefaultFormat;
}

// Scales each colour channel by (alpha + 1) / 256 and packs it into the display's bits, with alpha
// kept in the top byte. With 8-bit channels, red 255 at alpha 127 becomes 255 * 128 >> 8 = 127.
// Adding 1 leaves opaque colours whole, since 255 * 256 >> 8 is 255, and the largest product,
// 0x00FF0000 * 256, still fits 32 bits.
std::uint32_t ToNative(std::uint32_t p, const NativeDisplay& f)
{
    const std::uint32_t a = p >> 24;
    const std::uint32_t k = a + 1;
    const std::uint32_t red =
        (((((p & 0x00FF0000) * k) >> 8) >> (24 - f.mRedBits)) << f.mRedShift) & f.mRedMask;
    const std::uint32_t green =
        (((((p & 0x0000FF00) * k) >> 8) >> (16 - f.mGreenBits)) << f.mGreenShift) & f.mGreenMask;
    const std::uint32_t blue =
        (((((p & 0x000000FF) * k) >> 8) >> (8 - f.mBlueBits)) << f.mBlueShift) & f.mBlueMask;
    return red | green | blue | (a << 24);
}

// Undoes the alpha scaling of one channel and returns it as 8 bits. The rounding in ToNative is
// not recovered: red 255 at alpha 127 was stored as 127 and comes back as 127 * 256 / 128 = 254.
// The mask after the division drops fraction bits that fall below the channel.
std::uint32_t FromNativeChannel(std::uint32_t n, std::uint32_t divisor, std::uint32_t mask, int bits,
                                int shift)
{
    const std::uint32_t v = (((n & mask) << 8) / divisor) & mask;
    return (v << 8) >> (shift + bits);
}

// The divisor is alpha + 1, so it is never zero. A fully transparent pixel was scaled down to
// black by ToNative, so its former colour cannot be restored here.
std::uint32_t FromNative(std::uint32_t n, const NativeDisplay& f)
{
    const std::uint32_t a = n >> 24;
    const std::uint32_t d = a + 1;
    const std::uint32_t red = FromNativeChannel(n, d, f.mRedMask, f.mRedBits, f.mRedShift);
    const std::uint32_t green = FromNativeChannel(n, d, f.mGreenMask, f.mGreenBits, f.mGreenShift);
    const std::uint32_t blue = FromNativeChannel(n, d, f.mBlueMask, f.mBlueBits, f.mBlueShift);
    return (a << 24) | (red << 16) | (green << 8) | blue;
}

// Each byte: how many pixels from here to the row's end share this pixel's class, capped at 255.
template <typename ClassOf> void BuildRunLengths(std::uint8_t* out, int width, int height, ClassOf classOf)
{
    std::vector<std::uint8_t> classes(static_cast<std::size_t>(std::max(width, 0)));
    for (int y = 0; y < height; ++y)
    {
        // Each row is classified and measured by itself, so a run never continues into the next
        // row.
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
            classes[static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(classOf(base + static_cast<std::size_t>(x)));
        AlphaTables::RunLengthsOfClasses(classes.data(), out + base, width);
    }
}

bool Is888(const NativeDisplay& f)
{
    return f.mRedMask == 0x00FF0000u && f.mGreenMask == 0x0000FF00u && f.mBlueMask == 0x000000FFu &&
           f.mRedBits == 8 && f.mGreenBits == 8 && f.mBlueBits == 8 && f.mRedShift == 16 &&
           f.mGreenShift == 8 && f.mBlueShift == 0;
}

// Room for count entries in memory made again and again: an eighth more, so that a picture that
// grows a column at a time is not given new memory each time.
std::size_t GrowingRoom(std::size_t count)
{
    return count + count / 8;
}

// The kept table when it holds count entries, else a new one (larger than asked where a kept one
// was too small); room becomes the table's size.
template <typename T, typename Kept> T* TableFor(Kept& kept, std::size_t& room, std::size_t count)
{
    // Taking the kept table empties the slot, so one block is never owned by both the slot and the
    // live pointer. The contents are left over from earlier use, and the caller has to fill every
    // entry it will read.
    if (kept.table != nullptr && kept.room >= count)
    {
        room = kept.room;
        kept.room = 0;
        return kept.table.release();
    }
    // A first table is sized exactly; only a request that outgrew a kept table gets spare room.
    // For example, 800 entries after a smaller kept table give room for 900.
    room = kept.table != nullptr ? GrowingRoom(count) : count;
    kept.table.reset();
    kept.room = 0;
    return new T[room];
}

// Moves a live table to the kept slot, or frees it where the slot holds a larger one.
template <typename T, typename Kept> void KeepTable(T*& live, std::size_t& room, Kept& kept)
{
    // Ownership passes to the slot, whose reset frees the smaller table it held. The live pointer
    // is cleared in both cases, so the getters see that their table must be built again.
    if (live != nullptr && room > kept.room)
    {
        kept.table.reset(live);
        kept.room = room;
    }
    else
    {
        delete[] live;
    }
    live = nullptr;
    room = 0;
}

} // namespace

// Returns -1 for a size that cannot be held, which callers must test before using the count as an
// array size. The product is taken in 64 bits because int would overflow: 46341 x 46341 is
// 2147488281, above INT_MAX, and is refused, while 46340 x 46340 passes. A zero width or height is
// valid and gives 0.
std::int64_t MemoryImage::PixelCount(int width, int height)
{
    if (width < 0 || height < 0)
        return -1;
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    // One guard word follows the pixels; every index must stay within int range.
    if (count >= INT_MAX)
        return -1;
    return count;
}

MemoryImage::MemoryImage() : mOwner(gTeskAppBase)
{
    Init();
}

MemoryImage::MemoryImage(TeskAppBase* app) : mOwner(app)
{
    Init();
}

void MemoryImage::Init()
{
    if (mOwner != nullptr)
        mOwner->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mTextureFlags(other.mTextureFlags),
      mForced(other.mForced), mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha),
      mVolatile(other.mVolatile), mDiscardBits(other.mDiscardBits), mKeepPalettized(other.mKeepPalettized),
      mAlphaScanDue(other.mAlphaScanDue), mOwner(other.mOwner)
{
    const std::int64_t count = PixelCount(mWidth, mHeight);
    const std::size_t pixels = count > 0 ? static_cast<std::size_t>(count) : 0;
    // The palette counts only when both table and indices exist. It also decides the length of the
    // native table copied below.
    const bool palettised = other.mColorTable != nullptr && other.mColorIndices != nullptr;
    if (count >= 0)
    {
        if (other.mBits != nullptr)
        {
            mBits = new std::uint32_t[pixels + 1];
            std::memcpy(mBits, other.mBits, (pixels + 1) * sizeof(std::uint32_t));
        }
        else if (!palettised)
        {
            // Rebuild the pixels on the source and put it back as it was.
            MemoryImage& source = const_cast<MemoryImage&>(other);
            const std::uint32_t* bits = source.GetBits();
            if (bits != nullptr)
            {
                mBits = new std::uint32_t[pixels + 1];
                std::memcpy(mBits, bits, (pixels + 1) * sizeof(std::uint32_t));
                source.FreeBits();
            }
        }
    }
    if (other.mColorTable != nullptr)
    {
        mColorTable = new std::uint32_t[256];
        std::memcpy(mColorTable, other.mColorTable, 256 * sizeof(std::uint32_t));
    }
    if (other.mColorIndices != nullptr)
    {
        mColorIndices = new std::uint8_t[pixels];
        std::memcpy(mColorIndices, other.mColorIndices, pixels);
    }
    if (other.mNativeAlpha != nullptr)
    {
        // For a palettised picture the native table holds one entry per palette colour, otherwise
        // one per pixel. Using the pixel count for both would read past the 256 entries of a
        // larger palettised picture.
        const std::size_t words = palettised ? 256 : pixels;
        mNativeAlpha = new std::uint32_t[words];
        mNativeRoom = words;
        std::memcpy(mNativeAlpha, other.mNativeAlpha, words * sizeof(std::uint32_t));
    }
    if (other.mRLAlpha != nullptr)
    {
        mRLAlpha = new std::uint8_t[pixels];
        mRLAlphaRoom = pixels;
        std::memcpy(mRLAlpha, other.mRLAlpha, pixels);
    }
    if (other.mRLAdditive != nullptr)
    {
        mRLAdditive = new std::uint8_t[pixels];
        mRLAdditiveRoom = pixels;
        std::memcpy(mRLAdditive, other.mRLAdditive, pixels);
    }
    // Registers the copy with the same owner once its buffers are in place.
    Init();
}

MemoryImage::~MemoryImage()
{
    // The owner drops its entry for this image before any buffer is freed.
    if (mOwner != nullptr)
        mOwner->RemoveMemoryImage(this);
    FreeBits();
    FreeDerivedBuffers();
    FreePalette();
}

// mBitsBlock and mBitsRoom describe the block mBits points to, so they are cleared with it;
// otherwise Create could take a later array for one with known room. The additive amounts are
// computed from these pixels and go too.
void MemoryImage::FreeBits()
{
    delete[] mBits;
    mBits = nullptr;
    mBitsBlock = nullptr;
    mBitsRoom = 0;
    delete[] mAdditiveAmounts;
    mAdditiveAmounts = nullptr;
}

void MemoryImage::FreePalette()
{
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
}

// Frees the live tables and also the spare ones in the kept slots, unlike KeepDerivedBuffers,
// which saves the memory for the next build.
void MemoryImage::FreeDerivedBuffers()
{
    delete[] mNativeAlpha;
    mNativeAlpha = nullptr;
    delete[] mRLAlpha;
    mRLAlpha = nullptr;
    delete[] mRLAdditive;
    mRLAdditive = nullptr;
    delete[] mAdditiveAmounts;
    mAdditiveAmounts = nullptr;
    mKeptNative = {};
    mKeptRLAlpha = {};
    mKeptRLAdditive = {};
}

void MemoryImage::KeepDerivedBuffers()
{
    KeepTable(mNativeAlpha, mNativeRoom, mKeptNative);
    KeepTable(mRLAlpha, mRLAlphaRoom, mKeptRLAlpha);
    KeepTable(mRLAdditive, mRLAdditiveRoom, mKeptRLAdditive);
    delete[] mAdditiveAmounts;
    mAdditiveAmounts = nullptr;
}

// Computed from mBits alone and cached until the pixels are changed or freed. It does not call
// GetBits, so the result is null while the picture exists only in another form.
const std::uint32_t* MemoryImage::GetAdditiveAmounts()
{
    if (mAdditiveAmounts != nullptr || mBits == nullptr)
        return mAdditiveAmounts;
    const std::size_t count = static_cast<std::size_t>(PixelCount(mWidth, mHeight));
    mAdditiveAmounts = new std::uint32_t[count];
    BlitKernels::AdditiveAmounts(mBits, mAdditiveAmounts, static_cast<int>(count));
    return mAdditiveAmounts;
}

Graphics* MemoryImage::CreateGraphics()
{
    return new Graphics(this);
}

void MemoryImage::CopyCelsAndAnimation(const Image& src)
{
    mColumns = src.mColumns;
    mRows = src.mRows;
    delete mAnimation;
    mAnimation = src.mAnimation != nullptr ? new AnimationInfo(*src.mAnimation) : nullptr;
}

void MemoryImage::SetAllOpaque()
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    const std::size_t count = static_cast<std::size_t>(PixelCount(mWidth, mHeight));
    for (std::size_t i = 0; i < count; ++i)
        bits[i] |= 0xFF000000u;
    NotifyBitsChanged();
}

// The display matters only when the table is built: later calls return the cached table whatever
// display they pass. DeleteNativeBuffers has to run before a table in another layout can be made.
std::uint32_t* MemoryImage::GetNativeAlpha(NativeDisplay* display)
{
    if (mNativeAlpha != nullptr)
        return mNativeAlpha;
    UpdateAlphaFlags();
    const NativeDisplay& format = FormatOf(display);
    // Only the 256 colours are converted, so a user of this table must look up each pixel through
    // mColorIndices rather than index it by pixel.
    if (mColorTable != nullptr && mColorIndices != nullptr)
    {
        mNativeAlpha = TableFor<std::uint32_t>(mKeptNative, mNativeRoom, 256);
        for (int i = 0; i < 256; ++i)
            mNativeAlpha[i] = ToNative(mColorTable[i], format);
        return mNativeAlpha;
    }
    const std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(PixelCount(mWidth, mHeight));
    mNativeAlpha = TableFor<std::uint32_t>(mKeptNative, mNativeRoom, count);
    if (Is888(format))
    {
        AlphaTables::Premultiply888(bits, mNativeAlpha, count);
        return mNativeAlpha;
    }
    for (std::size_t i = 0; i < count; ++i)
        mNativeAlpha[i] = ToNative(bits[i], format);
    return mNativeAlpha;
}

// The alpha flags are refreshed even when the run table is already cached, so callers can rely on
// them after this call.
std::uint8_t* MemoryImage::GetRLAlpha()
{
    UpdateAlphaFlags();
    if (mRLAlpha != nullptr)
        return mRLAlpha;
    const std::int64_t count = PixelCount(mWidth, mHeight);
    if (count < 0)
        return nullptr;
    if (mColorTable != nullptr && mColorIndices != nullptr)
    {
        const std::uint32_t* table = mColorTable;
        const std::uint8_t* indices = mColorIndices;
        mRLAlpha = TableFor<std::uint8_t>(mKeptRLAlpha, mRLAlphaRoom, static_cast<std::size_t>(count));
        BuildRunLengths(mRLAlpha, mWidth, mHeight, [table, indices](std::size_t i) {
            return AlphaTables::AlphaClass(table[indices[i]] >> 24);
        });
        return mRLAlpha;
    }
    // The native table keeps alpha in its top byte just as the pixels do, so it serves equally
    // well and spares GetBits from rebuilding discarded pixels.
    const std::uint32_t* source = mNativeAlpha != nullptr ? mNativeAlpha : GetBits();
    if (source == nullptr)
        return nullptr;
    mRLAlpha = TableFor<std::uint8_t>(mKeptRLAlpha, mRLAlphaRoom, static_cast<std::size_t>(count));
    BuildRunLengths(mRLAlpha, mWidth, mHeight,
                    [source](std::size_t i) { return AlphaTables::AlphaClass(source[i] >> 24); });
    return mRLAlpha;
}

// Splits pixels into those whose native colour is zero and the rest, ignoring the alpha byte. The
// test is on the premultiplied value, so a faint pixel can count as black: with 8-bit channels,
// blue 100 at alpha 1 is 100 * 2 >> 8 = 0.
std::uint8_t* MemoryImage::GetRLAdditive(NativeDisplay* display)
{
    if (mRLAdditive != nullptr)
        return mRLAdditive;
    const std::uint32_t* native = GetNativeAlpha(display);
    if (native == nullptr)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(PixelCount(mWidth, mHeight));
    mRLAdditive = TableFor<std::uint8_t>(mKeptRLAdditive, mRLAdditiveRoom, count);
    if (mColorTable != nullptr && mColorIndices != nullptr)
    {
        const std::uint8_t* indices = mColorIndices;
        BuildRunLengths(mRLAdditive, mWidth, mHeight, [native, indices](std::size_t i) {
            return (native[indices[i]] & 0x00FFFFFF) != 0 ? 1 : 0;
        });
    }
    else
    {
        BuildRunLengths(mRLAdditive, mWidth, mHeight,
                        [native](std::size_t i) { return (native[i] & 0x00FFFFFF) != 0 ? 1 : 0; });
    }
    return mRLAdditive;
}

void MemoryImage::DiscardBits()
{
    mDiscardBits = true;
    const bool is3D = mOwner != nullptr && mOwner->mDDInterface != nullptr && mOwner->Is3D();
    if (is3D)
    {
        // With no texture to read the picture back from, the pixels stay. mDiscardBits is already
        // set, so ReapplyMemoryOptions will try again.
        if (mTextureData == nullptr)
            return;
        FreeBits();
        FreePalette();
        return;
    }
    if (mBits == nullptr && mColorIndices == nullptr)
        return;
    DDInterface* display = gTeskAppBase != nullptr ? gTeskAppBase->mDDInterface : nullptr;
    // The native table must exist before the pixels go, because GetBits rebuilds them from it. If
    // it cannot be made, nothing is freed.
    if (GetNativeAlpha(display) == nullptr)
        return;
    FreeBits();
    if (mTextureData != nullptr)
        FreePalette();
}

void MemoryImage::DeleteDerivedBuffers()
{
    // The native table may be the only form left, so the pixels are rebuilt before it is freed.
    // Without this step a later GetBits could find no source and return a blank picture.
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    FreeDerivedBuffers();
}

void MemoryImage::DeleteTexture()
{
    if (mOwner != nullptr)
        mOwner->DeleteImageTexture(this);
}

void MemoryImage::DeleteAllCaches()
{
    // This has to come before the texture is deleted, because rebuilding the pixels may need to
    // read them back from that texture.
    DeleteDerivedBuffers();
    DeleteTexture();
}

void MemoryImage::ReapplyMemoryOptions()
{
    // The palette is made first, while the pixels may still be present. After a discard,
    // ConvertToPalette would have to rebuild them through GetBits, possibly from the rounded
    // colours of the native table.
    if (mKeepPalettized)
        ConvertToPalette();
    if (mDiscardBits)
        DiscardBits();
}

// Must follow every direct change to the pixels. The raised count lets holders of results computed
// from this image notice that they are stale, the alpha scan is only marked as due, and the
// derived tables give up their contents but keep their memory for reuse.
void MemoryImage::NotifyBitsChanged()
{
    ++mChangeCount;
    mAlphaScanDue = true;
    KeepDerivedBuffers();
}

void MemoryImage::UpdateAlphaFlags()
{
    // Flags set by ForceAlphaFlags are left alone however often the pixels change.
    if (!mAlphaScanDue || mForced)
        return;
    mHasAlpha = false;
    if (mBits != nullptr)
    {
        const std::size_t count =
            static_cast<std::size_t>(std::max<std::int64_t>(PixelCount(mWidth, mHeight), 0));
        AlphaTables::ScanAlpha(mBits, count, mHasTrans, mHasAlpha);
    }
    else if (mColorTable != nullptr)
    {
        // Only the entries that pixels use decide; the rest of the table is unset.
        bool used[256] = {};
        if (mColorIndices != nullptr)
        {
            const std::size_t count =
                static_cast<std::size_t>(std::max<std::int64_t>(PixelCount(mWidth, mHeight), 0));
            for (std::size_t i = 0; i < count; ++i)
                used[mColorIndices[i]] = true;
        }
        mHasTrans = false;
        for (int i = 0; i < 256; ++i)
        {
            if (!used[i])
                continue;
            // Alpha 0 sets mHasTrans, 1 to 254 sets mHasAlpha, and 255 sets neither. A palette
            // using alphas 0, 128 and 255 therefore sets both flags.
            const std::uint32_t a = mColorTable[i] >> 24;
            if (a == 0)
                mHasTrans = true;
            else if (a != 255)
                mHasAlpha = true;
        }
    }
    else
    {
        mHasTrans = true;
    }
    mAlphaScanDue = false;
}

void MemoryImage::DeleteNativeBuffers()
{
    // As in DeleteDerivedBuffers, the pixels are secured before the table that may be their only
    // source goes. The alpha runs are kept, because they depend on alpha and not on the display's
    // channel layout.
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    delete[] mNativeAlpha;
    mNativeAlpha = nullptr;
    delete[] mRLAdditive;
    mRLAdditive = nullptr;
}

void MemoryImage::ClearBits()
{
    std::uint32_t* bits = GetBits();
    if (bits != nullptr)
        std::memset(bits, 0, static_cast<std::size_t>(PixelCount(mWidth, mHeight)) * sizeof(std::uint32_t));
    NotifyBitsChanged();
}

// Copies the caller's pixels, which stay the caller's, and reuses the present array when the size
// is unchanged. Passing the image's own array does nothing at all, not even a change notice, and a
// refused size leaves the old picture in place.
void MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool scanAlpha)
{
    if (bits == mBits)
        return;
    const std::int64_t count = PixelCount(width, height);
    if (count < 0)
        return;
    FreePalette();
    if (width != mWidth || height != mHeight)
    {
        FreeBits();
        mWidth = width;
        mHeight = height;
    }
    if (mBits == nullptr)
        mBits = new std::uint32_t[static_cast<std::size_t>(count) + 1];
    if (count > 0)
        std::memcpy(mBits, bits, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    FinishNewBits(count, scanAlpha);
}

// Takes ownership of the array in every case, deleting it if the size is refused, so the caller
// must not use or free it after a failure. It must come from new[] and have width * height + 1
// entries, because FinishNewBits writes the guard word after the last pixel.
void MemoryImage::AdoptBits(std::uint32_t* bits, int width, int height, bool scanAlpha)
{
    const std::int64_t count = PixelCount(width, height);
    if (bits == mBits || count < 0)
    {
        if (bits != mBits)
            delete[] bits;
        return;
    }
    FreePalette();
    FreeBits();
    mWidth = width;
    mHeight = height;
    mBits = bits;
    FinishNewBits(count, scanAlpha);
}

void MemoryImage::FinishNewBits(std::int64_t count, bool scanAlpha)
{
    mBits[count] = kGuardWord;
    // The notice marks the scan as due, so it has to come before UpdateAlphaFlags, which would
    // otherwise return at once. When scanAlpha is false the scan waits for the next method that
    // needs the flags.
    NotifyBitsChanged();
    if (scanAlpha)
        UpdateAlphaFlags();
}

// Makes a blank picture of the given size, or an empty 0 x 0 one if the size is refused. Where no
// block can be reused, no pixels are allocated here and GetBits does so on first use.
void MemoryImage::Create(int width, int height)
{
    const std::int64_t count = PixelCount(width, height);
    // A picture made again keeps its own block where the block holds the new size, or takes one
    // with room to grow; either is cleared as a new one is.
    if (mBits != nullptr && mBits == mBitsBlock && count >= 0 && mTextureData == nullptr)
    {
        const auto pixels = static_cast<std::size_t>(count);
        // Say the block holds 1000 pixels and the new size is 101 x 10. The 1010 pixels do not
        // fit, so room becomes 1010 + 126 = 1136, and widths up to 113 then reuse that block.
        if (pixels > mBitsRoom)
        {
            FreeBits();
            mBitsRoom = GrowingRoom(pixels);
            mBits = new std::uint32_t[mBitsRoom + 1];
            mBitsBlock = mBits;
        }
        std::memset(mBits, 0, pixels * sizeof(std::uint32_t));
        mBits[count] = kGuardWord;
        delete[] mAdditiveAmounts;
        mAdditiveAmounts = nullptr;
    }
    else
    {
        FreeBits();
    }
    FreePalette();
    if (count < 0)
    {
        width = 0;
        height = 0;
    }
    mWidth = width;
    mHeight = height;
    mHasTrans = true;
    mHasAlpha = true;
    // Also takes the old native table out of use. Left in place, it would be read by the next
    // GetBits with the new width and height.
    NotifyBitsChanged();
}

// Returns the ARGB pixels, trying the palette, then the native table, then the texture, and at
// last filling with transparent black. Null means only that the size is not valid; an empty
// picture still gets an array holding the guard word. The derived tables are not marked stale
// here, so a caller that writes to the pixels must call NotifyBitsChanged.
std::uint32_t* MemoryImage::GetBits()
{
    if (mBits != nullptr)
        return mBits;
    const std::int64_t count64 = PixelCount(mWidth, mHeight);
    if (count64 < 0)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(count64);
    mBits = new std::uint32_t[count + 1];
    mBits[count] = kGuardWord;
    mBitsBlock = mBits;
    mBitsRoom = count;

    if (mColorTable != nullptr && mColorIndices != nullptr)
    {
        for (std::size_t i = 0; i < count; ++i)
            mBits[i] = mColorTable[mColorIndices[i]];
        // From here on the picture is no longer palettised. The native table has to go with the
        // palette, because its 256 entries were indexed by colour and would now be read as one
        // entry per pixel.
        FreePalette();
        delete[] mNativeAlpha;
        mNativeAlpha = nullptr;
        return mBits;
    }
    if (mNativeAlpha != nullptr)
    {
        const NativeDisplay& format = OwnerFormat(mOwner);
        for (std::size_t i = 0; i < count; ++i)
            mBits[i] = FromNative(mNativeAlpha[i], format);
        return mBits;
    }
    if (mTextureData != nullptr && mOwner != nullptr && mOwner->mDDInterface != nullptr &&
        mOwner->mDDInterface->mD3DInterface != nullptr &&
        mOwner->mDDInterface->mD3DInterface->RecoverBits(this))
        return mBits;
    std::memset(mBits, 0, count * sizeof(std::uint32_t));
    return mBits;
}

void MemoryImage::ForceAlphaFlags(bool hasTrans, bool hasAlpha)
{
    mForced = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mVolatile = isVolatile;
}

bool MemoryImage::ConvertToPalette()
{
    UpdateAlphaFlags();
    if (mColorTable != nullptr && mColorIndices != nullptr)
        return true;
    const std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return false;
    const std::size_t count = static_cast<std::size_t>(PixelCount(mWidth, mHeight));
    mColorIndices = new std::uint8_t[count];
    mColorTable = new std::uint32_t[256]();
    // More than 256 different colours make this fail. The pixels have not been freed yet, so only
    // the partial palette is dropped, and clearing mKeepPalettized stops ReapplyMemoryOptions from
    // trying again.
    if (!BuildPalette(bits, mWidth, mHeight, mColorIndices, mColorTable))
    {
        FreePalette();
        mKeepPalettized = false;
        return false;
    }
    FreeBits();
    // A native table built from the pixels has one entry per pixel, while a palettised picture
    // needs one per colour, so it must be rebuilt.
    delete[] mNativeAlpha;
    mNativeAlpha = nullptr;
    mKeepPalettized = true;
    return true;
}

// Gives each new colour the next index in order of first appearance, with a sorted list beside it
// for binary search. Pixels 9, 4, 9 give table 9, 4 and indices 0, 1, 0, while sorted holds 4, 9
// and position holds 1, 0. On failure the two output arrays are left partly filled.
bool MemoryImage::BuildPalette(const std::uint32_t* bits, int width, int height, std::uint8_t* indices,
                               std::uint32_t* table)
{
    const std::int64_t count = PixelCount(width, height);
    if (count < 0)
        return false;
    std::uint32_t sorted[256];
    std::uint8_t position[256];
    int used = 0;
    // Neighbouring pixels repeat colours; the last hit is kept to skip the search.
    std::uint32_t lastColor = 0;
    std::uint8_t lastIndex = 0;
    // Needed because lastColor starts at 0, which is itself a possible colour; without the flag a
    // first pixel of 0 would get an index with no table entry behind it.
    bool haveLast = false;
    for (std::int64_t i = 0; i < count; ++i)
    {
        const std::uint32_t color = bits[i];
        if (haveLast && color == lastColor)
        {
            indices[i] = lastIndex;
            continue;
        }
        int lower = 0;
        int upper = used - 1;
        int found = -1;
        while (lower <= upper)
        {
            const int middle = (lower + upper) / 2;
            if (color < sorted[middle])
                upper = middle - 1;
            else if (color > sorted[middle])
                lower = middle + 1;
            else
            {
                found = middle;
                break;
            }
        }
        std::uint8_t index;
        if (found >= 0)
        {
            index = position[found];
        }
        else
        {
            // The 257th colour has no index that fits a byte. Stopping here also keeps the moves
            // below inside their 256-entry arrays.
            if (used == 256)
                return false;
            // After a failed search, lower is where the colour belongs in sorted order. Both
            // arrays shift together so that position[i] stays the palette index of sorted[i];
            // table itself is only appended to, so indices already written remain right.
            std::memmove(sorted + lower + 1, sorted + lower,
                         static_cast<std::size_t>(used - lower) * sizeof(sorted[0]));
            std::memmove(position + lower + 1, position + lower, static_cast<std::size_t>(used - lower));
            sorted[lower] = color;
            index = static_cast<std::uint8_t>(used);
            position[lower] = index;
            table[used] = color;
            ++used;
        }
        indices[i] = index;
        lastColor = color;
        lastIndex = index;
        haveLast = true;
    }
    return true;
}

} // namespace Tesk
