/*
 * Keeps track of the application's images, loads and shares them, and edits their pixels on the
 * CPU. Loading first asks the preloaded store and only then decodes the file; shared images sit in
 * a map under an upper-cased key and are deleted once their reference count is zero. The image set
 * and the shared map are touched under the display's lock, while decoding runs outside it. The
 * pixel operations work on 32-bit ARGB words or on a colour table, and tell the image afterwards
 * that its bits changed. The hue functions use integer HSL with each part scaled to about 0 to
 * 255.
 */
#include "TeskAppBase.h"

#include "Color.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "Graphics.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "PreloadedImages.h"
#include "TextHelpers.h"

#include <algorithm>
#include <memory>

namespace Tesk
{

namespace
{

// The display lock around the image set and the shared-image map; without a display (tests,
// tools) there is no lock to take.
class DisplayLock
{
public:
    // The lock belongs to the display, so the display must outlive this guard.
    explicit DisplayLock(DDInterface* display) : mLock(display != nullptr ? &display->mCritSect : nullptr)
    {
        if (mLock != nullptr)
            mLock->Enter();
    }
    ~DisplayLock()
    {
        if (mLock != nullptr)
            mLock->Leave();
    }
    // A copy would leave the lock twice for one Enter.
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    Platform::RecursiveLock* mLock;
};

// With wide, a factor of 255 keeps the value and larger ones brighten up to the limit: 200 * 510 /
// 255 is 400, cut to 255. Otherwise k is at most 255 and the result needs no limit, but 255 * 255
// / 256 gives 254, so a factor of 255 darkens very slightly.
std::uint32_t TintChannel(std::uint32_t x, std::uint64_t k, bool wide)
{
    if (wide)
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(x * k / 255, 255));
    return static_cast<std::uint32_t>(x * k / 256);
}

// A negative factor counts as 0; cast directly, it would become a huge unsigned number.
std::uint64_t Factor(int component)
{
    return component > 0 ? static_cast<std::uint64_t>(component) : 0;
}

// Applies the colour factors to count ARGB words (alpha included).
void TintWords(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, const Color& color)
{
    // One component above 255 switches all four channels to the wide formula. Each word is read
    // before it is written, so src and dst may be the same array, as in TintImage.
    const bool wide = color.mRed > 255 || color.mGreen > 255 || color.mBlue > 255 || color.mAlpha > 255;
    const std::uint64_t kr = Factor(color.mRed);
    const std::uint64_t kg = Factor(color.mGreen);
    const std::uint64_t kb = Factor(color.mBlue);
    const std::uint64_t ka = Factor(color.mAlpha);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = src[i];
        dst[i] = (TintChannel(p >> 24, ka, wide) << 24) | (TintChannel((p >> 16) & 0xFF, kr, wide) << 16) |
                 (TintChannel((p >> 8) & 0xFF, kg, wide) << 8) | TintChannel(p & 0xFF, kb, wide);
    }
}

// A count that is not positive becomes 0, so that the cast cannot turn it into a huge length.
std::size_t PixelsOf(const MemoryImage* image)
{
    const std::int64_t count = MemoryImage::PixelCount(image->mWidth, image->mHeight);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The sums are made in 64 bits, as a large offset plus a large width could overflow an int. An
// empty rectangle inside or on the edge passes.
bool RectInside(const Rect& rect, const Image* image)
{
    return rect.mX >= 0 && rect.mY >= 0 && rect.mWidth >= 0 && rect.mHeight >= 0 &&
           static_cast<std::int64_t>(rect.mX) + rect.mWidth <= image->mWidth &&
           static_cast<std::int64_t>(rect.mY) + rect.mHeight <= image->mHeight;
}

// The steps of RGBToHSL with the saturation not yet limited to 255.
void RgbToHsl(int r, int g, int b, int& h, int& s, int& l)
{
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    l = (max + min) / 2;
    // Grey has no hue, and leaving here also keeps d and the divisors below from being zero.
    if (max == min)
    {
        h = 0;
        s = 0;
        return;
    }
    const int d = max - min;
    // Pure red (255, 0, 0) has l = 127 and s = 255 * 256 / 255 = 256, one more than a byte holds;
    // RGBToHSL limits it when packing, ShiftImageHue passes it on as it is.
    s = l <= 128 ? d * 256 / (max + min) : d * 256 / (512 - max - min);
    int sixths;
    if (r == max)
        sixths = g == min ? 5 * 256 + (max - b) * 256 / d : 256 + (g - max) * 256 / d;
    else if (g == max)
        sixths = b == min ? 256 + (max - r) * 256 / d : 3 * 256 + (b - max) * 256 / d;
    else
        sixths = r == min ? 3 * 256 + (max - g) * 256 / d : 5 * 256 + (r - max) * 256 / d;
    // Pure red reaches 5 * 256 + 256 = 1536 sixths, which is 256 after the division; the mask
    // brings it back to hue 0.
    h = (sixths / 6) & 255;
}

void HslToRgb(int h, int s, int l, int& r, int& g, int& b)
{
    // hi and lo are the largest and smallest channel, and l lies midway between them. For h = 0, s
    // = 255, l = 127 they are 254 and 0, so pure red comes back as (254, 0, 0).
    const int hi = l < 128 ? l * (255 + s) / 255 : s + l - s * l / 255;
    const int lo = 2 * l - hi;
    // Hues outside one turn have no sector; they are taken within it.
    const int sector = std::clamp(h * 6 / 256, 0, 5);
    // Position inside the sector, about 0 to 255: h = 100 is in sector 2, which starts at 85,
    // giving 15 * 6 = 90. Rounded sector starts can push it past 255, as h = 85 gives 258, hence
    // the limits on up and down.
    const int f6 = (h - sector * 256 / 6) * 6;
    const double dd = f6 * (hi - lo) / 255.0;
    const int up = std::min(static_cast<int>(lo + dd), 255);
    const int down = std::max(static_cast<int>(hi - dd), 0);
    switch (sector)
    {
    case 0:
        r = hi, g = up, b = lo;
        break;
    case 1:
        r = down, g = hi, b = lo;
        break;
    case 2:
        r = lo, g = hi, b = up;
        break;
    case 3:
        r = lo, g = down, b = hi;
        break;
    case 4:
        r = up, g = lo, b = hi;
        break;
    default:
        r = hi, g = lo, b = down;
        break;
    }
}

// Keeps a value outside 0 to 255 from spilling into the neighbouring channels; it wraps and is not
// limited.
std::uint32_t PackByte(int value)
{
    return static_cast<std::uint32_t>(value) & 0xFF;
}

} // namespace

void TeskAppBase::AddMemoryImage(MemoryImage* image)
{
    DisplayLock lock(mDDInterface);
    mMemoryImageSet.insert(image);
}

// The image leaves the set first, so a sweep that starts later no longer finds it; the texture is
// deleted after the lock is released.
void TeskAppBase::RemoveMemoryImage(MemoryImage* image)
{
    {
        DisplayLock lock(mDDInterface);
        mMemoryImageSet.erase(image);
    }
    DeleteImageTexture(image);
}

// A mode switch sweeps the images while the loading thread may be adding more: the sweep walks a
// copy of the set taken under the display lock.
std::vector<MemoryImage*> TeskAppBase::MemoryImageSnapshot()
{
    DisplayLock lock(mDDInterface);
    return std::vector<MemoryImage*>(mMemoryImageSet.begin(), mMemoryImageSet.end());
}

// Redraw calls this once the display is up again. The snapshot holds plain pointers and the lock
// is free during the loop, so the images in it must stay alive until the loop ends.
void TeskAppBase::ReapplyImageMemoryOptions()
{
    for (MemoryImage* image : MemoryImageSnapshot())
        image->ReapplyMemoryOptions();
}

// InitDisplay runs this before the display's Init. The same rule on image lifetime holds as in
// ReapplyImageMemoryOptions.
void TeskAppBase::DeleteNativeImageBuffers()
{
    for (MemoryImage* image : MemoryImageSnapshot())
        image->DeleteNativeBuffers();
}

// Unlike the two sweeps above, this one walks the set itself and holds the lock throughout, so
// DeleteAllCaches must not add or remove images.
void TeskAppBase::DeleteImageCaches()
{
    DisplayLock lock(mDDInterface);
    for (MemoryImage* image : mMemoryImageSet)
        image->DeleteAllCaches();
}

namespace
{

// Returns null when the file cannot be loaded; otherwise the caller owns the new image.
DDImage* DecodeImageFile(DDInterface* display, const std::string& path, bool scanAlpha)
{
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path, true));
    if (loaded == nullptr)
        return nullptr;
    DDImage* image = new DDImage(display);
    image->mFilePath = path;
    // When the decoder can give up its buffer, the image adopts it. Otherwise the pixels still
    // belong to loaded, which is destroyed on return, so the image must not go on pointing at
    // them.
    if (std::uint32_t* bits = loaded->ReleaseBitsWithSpareWord())
        image->AdoptBits(bits, loaded->GetWidth(), loaded->GetHeight(), scanAlpha);
    else
        image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight(), scanAlpha);
    return image;
}

} // namespace

// Take gets the same path, scanAlpha and alpha colour that PreloadImageFile gave to Put, so a
// global alpha colour changed in between asks for a different picture. The caller owns the result,
// which is null if decoding fails.
DDImage* TeskAppBase::LoadImageFile(const std::string& path, bool scanAlpha)
{
    if (std::unique_ptr<DDImage> ready = mPreloadedImages->Take(path, scanAlpha, ImageLib::gAlphaImageColor))
        return ready.release();
    return DecodeImageFile(mDDInterface, path, scanAlpha);
}

void TeskAppBase::PreloadImageFile(const std::string& path, bool scanAlpha)
{
    // A picture that is not there is not kept: its load looks again and fails the same way.
    if (DDImage* image = DecodeImageFile(mDDInterface, path, scanAlpha))
        mPreloadedImages->Put(path, scanAlpha, ImageLib::gAlphaImageColor, std::unique_ptr<DDImage>(image));
}

void TeskAppBase::DropPreloadedImages()
{
    mPreloadedImages->Clear();
}

// Upper-casing makes path and variant case-insensitive. References hold the address of a map
// entry, so entries must not move while the map grows. A failed load leaves its entry with a null
// image, and later calls that find that entry get the null without another try.
SharedImageRef TeskAppBase::GetSharedImage(const std::string& path, const std::string& variant, bool* isNew)
{
    const std::pair<std::string, std::string> key(StringToUpper(path), StringToUpper(variant));
    SharedImageRef result;
    bool made;
    {
        DisplayLock lock(mDDInterface);
        auto [entry, inserted] = mSharedImageMap.try_emplace(key);
        made = inserted;
        // The reference is taken under the lock, so that no cleanup can remove the new entry while
        // its count is still zero.
        result = &entry->second;
    }
    if (isNew != nullptr)
        *isNew = made;
    // A path starting with '!' names no file: its first caller gets an empty image to fill, and
    // isNew tells it to do so.
    if (made)
    {
        // Loaded outside the lock: a second caller for the same key meanwhile sees a null image.
        if (!path.empty() && path[0] == '!')
            result.mSharedImage->mImage = new DDImage(mDDInterface);
        else
            result.mSharedImage->mImage = LoadImageFile(path, false);
    }
    return result;
}

void TeskAppBase::DropSharedImage(SharedImageRef& ref)
{
    // The address is saved before Release. Afterwards it is only compared, never followed, because
    // another thread may already have erased the entry.
    SharedImage* shared = ref.mSharedImage;
    ref.Release();
    if (shared == nullptr)
        return;
    DisplayLock lock(mDDInterface);
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end(); ++it)
        if (&it->second == shared)
        {
            // Other references may remain, so the image goes only when the count is zero, checked
            // under the lock.
            if (it->second.mRefCount.load() == 0)
            {
                delete it->second.mImage;
                mSharedImageMap.erase(it);
            }
            return;
        }
}

// Does nothing until mCleanupSharedImages is set, and clears it after one pass. Entries still
// referenced are kept.
void TeskAppBase::CleanSharedImages()
{
    DisplayLock lock(mDDInterface);
    if (!mCleanupSharedImages)
        return;
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();)
    {
        if (it->second.mRefCount.load() == 0)
        {
            delete it->second.mImage;
            it = mSharedImageMap.erase(it);
        }
        else
        {
            ++it;
        }
    }
    mCleanupSharedImages = false;
}

MemoryImage* TeskAppBase::CopyImage(Image* image)
{
    return CopyImageRect(image, Rect(0, 0, image->mWidth, image->mHeight));
}

// The caller owns the copy. Drawing at the negative offset moves the wanted corner to the origin:
// for a rect at (10, 20), source pixel (10, 20) lands on (0, 0).
MemoryImage* TeskAppBase::CopyImageRect(Image* image, const Rect& rect)
{
    DDImage* copy = new DDImage(mDDInterface);
    copy->Create(rect.mWidth, rect.mHeight);
    {
        Graphics graphics(copy);
        graphics.DrawImage(image, -rect.mX, -rect.mY);
    }
    copy->CopyCelsAndAnimation(*image);
    return copy;
}

// Mixes rectA of a with the equally large area at rectB's corner in b. Returns null for images
// without readable bits or for a rect outside its image; otherwise the caller owns the result.
DDImage* TeskAppBase::CrossfadeImages(Image* a, const Rect& rectA, Image* b, const Rect& rectB,
                                      double fraction)
{
    MemoryImage* imageA = dynamic_cast<MemoryImage*>(a);
    MemoryImage* imageB = dynamic_cast<MemoryImage*>(b);
    if (imageA == nullptr || imageB == nullptr || !RectInside(rectA, imageA) || !RectInside(rectB, imageB))
        return nullptr;
    // The mix reads rectA's size from b: a smaller rectB would read outside b, so it is refused.
    if (rectB.mWidth < rectA.mWidth || rectB.mHeight < rectA.mHeight)
        return nullptr;
    const std::uint32_t* bitsA = imageA->GetBits();
    const std::uint32_t* bitsB = imageB->GetBits();
    if (bitsA == nullptr || bitsB == nullptr)
        return nullptr;
    // The fraction becomes a weight from 0 to 256, so both ends are exact. At 0.25 the weight is
    // 64, and channels 200 and 100 give (200 * 192 + 100 * 64) / 256 = 175.
    const double scaled = std::clamp(fraction, 0.0, 1.0) * 256;
    const std::uint32_t u = static_cast<std::uint32_t>(scaled);

    DDImage* result = new DDImage(mDDInterface);
    result->Create(rectA.mWidth, rectA.mHeight);
    std::uint32_t* out = result->GetBits();
    for (int j = 0; j < rectA.mHeight && out != nullptr; ++j)
    {
        // Rows step by each image's own full width, not by the width of its rectangle.
        const std::uint32_t* rowA =
            bitsA + static_cast<std::size_t>(rectA.mY + j) * imageA->mWidth + rectA.mX;
        const std::uint32_t* rowB =
            bitsB + static_cast<std::size_t>(rectB.mY + j) * imageB->mWidth + rectB.mX;
        std::uint32_t* rowOut = out + static_cast<std::size_t>(j) * rectA.mWidth;
        for (int i = 0; i < rectA.mWidth; ++i)
        {
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const std::uint32_t ca = (rowA[i] >> shift) & 0xFF;
                const std::uint32_t cb = (rowB[i] >> shift) & 0xFF;
                pixel |= ((ca * (256 - u) + cb * u) / 256) << shift;
            }
            rowOut[i] = pixel;
        }
    }
    result->NotifyBitsChanged();
    return result;
}

void TeskAppBase::TintImage(Image* image, const Color& color)
{
    MemoryImage* target = dynamic_cast<MemoryImage*>(image);
    if (target == nullptr)
        return;
    // With a colour table, tinting its 256 entries recolours all pixels that index it. The change
    // is in place, so repeated tints add up.
    if (target->mColorTable != nullptr && target->mColorIndices != nullptr)
    {
        TintWords(target->mColorTable, target->mColorTable, 256, color);
    }
    else
    {
        std::uint32_t* bits = target->GetBits();
        if (bits != nullptr)
            TintWords(bits, bits, PixelsOf(target), color);
    }
    target->NotifyBitsChanged();
}

DDImage* TeskAppBase::CreateTintedImage(Image* image, const Color& color)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(image);
    if (source == nullptr)
        return nullptr;
    DDImage* result = new DDImage(mDDInterface);
    result->Create(source->mWidth, source->mHeight);
    const std::size_t count = PixelsOf(source);
    if (source->mColorTable != nullptr && source->mColorIndices != nullptr)
    {
        // The result gets its own table and indices, so tinting the copy leaves the source as it
        // was.
        result->mColorTable = new std::uint32_t[256];
        result->mColorIndices = new std::uint8_t[count];
        std::copy(source->mColorIndices, source->mColorIndices + count, result->mColorIndices);
        TintWords(source->mColorTable, result->mColorTable, 256, color);
    }
    else
    {
        const std::uint32_t* bits = source->GetBits();
        std::uint32_t* out = result->GetBits();
        if (bits != nullptr && out != nullptr)
            TintWords(bits, out, count, color);
    }
    result->NotifyBitsChanged();
    return result;
}

void TeskAppBase::MirrorImage(Image* image)
{
    MemoryImage* target = dynamic_cast<MemoryImage*>(image);
    if (target == nullptr)
        return;
    std::uint32_t* bits = target->GetBits();
    if (bits != nullptr)
    {
        for (int y = 0; y < target->mHeight; ++y)
        {
            std::uint32_t* row = bits + static_cast<std::size_t>(y) * target->mWidth;
            std::reverse(row, row + target->mWidth);
        }
    }
    target->NotifyBitsChanged();
}

void TeskAppBase::FlipImage(Image* image)
{
    MemoryImage* target = dynamic_cast<MemoryImage*>(image);
    if (target == nullptr)
        return;
    std::uint32_t* bits = target->GetBits();
    if (bits != nullptr)
    {
        const std::size_t width = static_cast<std::size_t>(target->mWidth);
        // Rows are swapped in pairs from the outside in. With height 5, rows 0 and 4 and rows 1
        // and 3 change places, and row 2 stays.
        for (int top = 0, bottom = target->mHeight - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(bits + top * width, bits + top * width + width, bits + bottom * width);
    }
    target->NotifyBitsChanged();
}

// Alpha is kept. The trip through integer HSL rounds, so even a delta of 0 can change a pixel
// slightly.
void TeskAppBase::ShiftImageHue(MemoryImage* image, int delta)
{
    // Any delta is taken within one turn; this equals subtracting a turn once wherever that
    // lands back inside it.
    delta &= 255;
    std::uint32_t* bits = image->GetBits();
    const std::size_t count = bits != nullptr ? PixelsOf(image) : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = bits[i];
        int h, s, l;
        RgbToHsl(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                 static_cast<int>(p & 0xFF), h, s, l);
        // A delta of -10 has become 246, so hue 20 gives 266, which wraps to 10.
        h = (h + delta) & 255;
        int r, g, b;
        HslToRgb(h, s, l, r, g, b);
        bits[i] = (p & 0xFF000000u) | (PackByte(r) << 16) | (PackByte(g) << 8) | PackByte(b);
    }
    image->NotifyBitsChanged();
}

uint32_t TeskAppBase::HSLToRGB(int h, int s, int l)
{
    int r, g, b;
    HslToRgb(h, s, l, r, g, b);
    return 0xFF000000u | (PackByte(r) << 16) | (PackByte(g) << 8) | PackByte(b);
}

// Packs lightness into the red byte, saturation into the green and hue into the blue, with alpha
// full: pure red gives 0xFF7FFF00. HSLToRGBArray unpacks the same order.
uint32_t TeskAppBase::RGBToHSL(int r, int g, int b)
{
    int h, s, l;
    RgbToHsl(r, g, b, h, s, l);
    return 0xFF000000u | (PackByte(l) << 16) | (PackByte(std::min(s, 255)) << 8) | PackByte(h);
}

// Alpha comes from the source word, not from HSLToRGB, which sets it full. src and dst may be the
// same array.
void TeskAppBase::HSLToRGBArray(const uint32_t* src, uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t p = src[i];
        const std::uint32_t rgb = HSLToRGB(static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                           static_cast<int>((p >> 16) & 0xFF));
        dst[i] = (p & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    }
}

void TeskAppBase::RGBToHSLArray(const uint32_t* src, uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t p = src[i];
        const std::uint32_t hsl = RGBToHSL(static_cast<int>((p >> 16) & 0xFF),
                                           static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
        dst[i] = (p & 0xFF000000u) | (hsl & 0x00FFFFFFu);
    }
}

} // namespace Tesk
