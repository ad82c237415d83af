// Loading declared resources: images through the shared-image cache with their options and alpha
// masks, sounds into free sound ids, and system, bitmap and copied fonts.
#include "ResourceManager.h"

#include "DDImage.h"
#include "FontData.h"
#include "ImageFont.h"
#include "ImageLib.h"
#include "SoundManager.h"
#include "SysFont.h"
#include "SystemVersion.h"
#include "TeskAppBase.h"

#include <memory>
#include <string>
#include <vector>

namespace Tesk
{

namespace
{

// The alpha colour is per thread, so a lazy load on the main thread and a load on the loading
// thread each see their own.
class AlphaColorScope
{
public:
    // The destructor puts back 0xFFFFFF, not the value found on entry, so an inner scope would end
    // the effect of an outer one. 0xFFFFFF is also the value StoreExtra treats as no alpha colour.
    explicit AlphaColorScope(std::uint32_t color) { ImageLib::gAlphaImageColor = color; }
    ~AlphaColorScope() { ImageLib::gAlphaImageColor = 0xFFFFFF; }
    AlphaColorScope(const AlphaColorScope&) = delete;
    AlphaColorScope& operator=(const AlphaColorScope&) = delete;
};

// Sets the alpha byte of image pixel (x0 + x, y0 + y) from the low byte of mask pixel (x, y)
// over the whole mask; the caller has checked that the mask fits there.
void ApplyMask(MemoryImage* image, int x0, int y0, const ImageLib::Image& mask)
{
    std::uint32_t* bits = image->GetBits();
    if (bits == nullptr)
        return;
    const std::size_t width = static_cast<std::size_t>(image->mWidth);
    for (int y = 0; y < mask.mHeight; ++y)
    {
        std::uint32_t* row = bits + static_cast<std::size_t>(y0 + y) * width + static_cast<std::size_t>(x0);
        const std::uint32_t* maskRow = mask.mBits + static_cast<std::size_t>(y) * mask.mWidth;
        // Only the low byte of the mask survives the shift, so a grey mask pixel 0x00808080 turns
        // image pixel 0xFF102030 into 0x80102030. The colour bits stay as they were.
        for (int x = 0; x < mask.mWidth; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (maskRow[x] << 24);
    }
}

// Splits at commas and white space, skipping empty pieces. The whole text is split, however long.
std::vector<std::string> SplitTags(const std::string& tags)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < tags.size())
    {
        // For "big, red" the first round stores "big", the second finds the blank right after the
        // comma and stores nothing, and the third stores "red" up to the end of the text.
        const std::size_t end = tags.find_first_of(", \r\n\t", start);
        const std::size_t stop = end == std::string::npos ? tags.size() : end;
        if (stop > start)
            pieces.push_back(tags.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

} // namespace

// Replaces the alpha of the whole image with that of a mask of exactly the same size. The size
// test is what lets ApplyMask write without bounds checks of its own.
bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image)
{
    const ImageRes::Extra& extra = res->GetExtra();
    std::unique_ptr<ImageLib::Image> mask(ImageLib::LoadImageFile(extra.mAlphaImage.str(), true));
    if (mask == nullptr)
        return Fail(FormatString("Failed to load image: %s", extra.mAlphaImage.c_str()));
    if (mask->mWidth != image->mWidth || mask->mHeight != image->mHeight)
        return Fail(FormatString("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                 extra.mAlphaImage.c_str()));
    ApplyMask(image, 0, 0, *mask);
    image->NotifyBitsChanged();
    return true;
}

// Stamps one mask the size of a single cel onto every cel of the image. Rows and columns must be
// at least 1 because they are used as divisors; CelCount sees to that when the manifest is read.
bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image)
{
    const ImageRes::Extra& extra = res->GetExtra();
    std::unique_ptr<ImageLib::Image> mask(ImageLib::LoadImageFile(extra.mAlphaGridImage.str(), true));
    if (mask == nullptr)
        return Fail(FormatString("Failed to load image: %s", extra.mAlphaGridImage.c_str()));
    // The division rounds down: an image 103 wide with 2 columns has cels of 51, and the last
    // pixel column keeps the alpha it was loaded with.
    const int celWidth = image->mWidth / extra.mCols;
    const int celHeight = image->mHeight / extra.mRows;
    if (mask->mWidth != celWidth || mask->mHeight != celHeight)
        return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                 extra.mAlphaGridImage.c_str()));
    for (int row = 0; row < extra.mRows; ++row)
        for (int col = 0; col < extra.mCols; ++col)
            ApplyMask(image, col * celWidth, row * celHeight, *mask);
    image->NotifyBitsChanged();
    return true;
}

// Carries the record's flags, animation and cel layout over to the image. DoLoadImage calls it on
// every load, also when the image came from the cache, so the settings of the latest record to
// load take effect. Texture flags are only added, never cleared.
void ResourceManager::ApplyImageOptions(ImageRes* res, MemoryImage* image)
{
    const ImageRes::Extra& extra = res->GetExtra();
    image->mDiscardBits = res->mNoBits;
    if (res->mDDSurface)
    {
        // The alpha flags must be current before mHasAlpha is read, since an image without alpha
        // gives up its bits here even if the record did not ask for it.
        image->UpdateAlphaFlags();
        if (!image->mHasAlpha)
            image->mDiscardBits = true;
    }
    if (res->mPalletize)
    {
        // An image that already has a surface is only marked to stay palettized; any other is
        // converted at once.
        auto* display = dynamic_cast<DDImage*>(image);
        if (display == nullptr || display->mSurface == nullptr)
            image->ConvertToPalette();
        else
            image->mKeepPalettized = true;
    }
    if (res->mA4R4G4B4)
        image->mTextureFlags |= 4;
    if (res->mA8R8G8B8)
        image->mTextureFlags |= 8;
    if (res->mMinSubdivide)
        image->mTextureFlags |= 1;
    if (extra.mAnimInfo.mType != AnimType_None)
    {
        // A shared image may already carry an animation from an earlier record, so the old one is
        // freed before the copy replaces it.
        delete image->mAnimation;
        image->mAnimation = new AnimationInfo(extra.mAnimInfo);
    }
    image->mRows = extra.mRows;
    image->mColumns = extra.mCols;
    // Comes last, after the steps above that may still need the pixels.
    if (image->mDiscardBits)
        image->DiscardBits();
}

// Gets the image from the shared cache, masks it if it is new there, and only then stores it in
// the record. On failure the record's mImage is left untouched.
bool ResourceManager::DoLoadImage(ImageRes* res)
{
    const ImageRes::Extra& extra = res->GetExtra();
    bool isNew = false;
    SharedImageRef ref;
    {
        // The colour has to be set only while the file is being decoded, so the scope closes
        // before masks are loaded.
        AlphaColorScope color(extra.mAlphaColor);
        ref = mApp->GetSharedImage(res->mPath.str(), extra.mVariant.str(), &isNew);
    }
    DDImage* image = ref.GetDDImage();
    if (image == nullptr)
        return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
    // Masks are applied only by the load that brought the image into the cache; later users
    // receive pixels that are already masked. When both masks are given the grid mask runs second
    // and its alpha wins.
    if (isNew && ((!extra.mAlphaImage.empty() && !LoadAlphaImage(res, image)) ||
                  (!extra.mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image))))
    {
        // Shared without its mask, the image would let a retry succeed without applying it.
        mApp->DropSharedImage(ref);
        return false;
    }
    // Runs after the masks, which may have changed the alpha.
    image->UpdateAlphaFlags();
    res->mImage = ref;
    ApplyImageOptions(res, image);
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    SoundManager* sounds = mApp->mSoundManager;
    // Without a sound manager (no audio set up) nothing can be loaded.
    if (sounds == nullptr)
        return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    // A negative id means that no slot is left.
    const int id = sounds->GetFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSoundAt(id, res->mPath.str()))
        return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    // A negative volume means none was set, and the sound keeps its base volume.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(id, res->mPanning);
    // Stored only after the load succeeded, so a failed load never leaves the record with an id
    // that holds no sound.
    res->mSoundId = id;
    ResourceLoaded(res);
    return true;
}

// Chooses one of four sources in a fixed order: system font, strip image with a descriptor, copy
// of another font, or descriptor alone. Image fonts then pass a common check and receive their
// tags before the record takes the font.
bool ResourceManager::DoLoadFont(FontRes* res)
{
    Font* font = nullptr;
    if (res->mSysFont)
    {
        bool bold = res->mBold;
        bool simulated = false;
        // Here the font is created without bold and told to simulate it; elsewhere the bold flag
        // goes straight to the constructor.
        if (IsWindows9x())
        {
            simulated = res->mBold;
            bold = false;
        }
        auto* sysFont = new SysFont(res->mPath.str(), res->mSize, bold, res->mItalic, res->mUnderline);
        sysFont->mDrawShadow = res->mShadow;
        sysFont->mSimulateBold = simulated;
        font = sysFont;
    }
    else if (!res->mImagePath.empty())
    {
        DDImage* image = mApp->LoadImageFile(res->mImagePath.str(), true);
        if (image == nullptr)
            return Fail(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
        // The record owns the strip image, so one left from an earlier load is freed before it is
        // replaced.
        delete res->mImage;
        res->mImage = image;
        font = new ImageFont(image, res->mPath.str());
    }
    else if (std::string_view(res->mPath).substr(0, 5) == "!ref:")
    {
        // For "!ref:Title" the target is "Title", the text after the five characters of the
        // prefix.
        const std::string target(std::string_view(res->mPath).substr(5));
        Font* referenced = GetFontNoLoad(target);
        if (referenced == nullptr)
            return Fail("Ref font not found: " + target);
        font = referenced->Duplicate();
    }
    else
    {
        font = new ImageFont(mApp, res->mPath.str());
    }

    // System fonts skip this block, since they have neither font data nor tags to apply.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font))
    {
        if (imageFont->mFontData == nullptr || !imageFont->mFontData->mLoaded)
        {
            delete font;
            // The strip image goes too: a failed load leaves the record unloaded.
            delete res->mImage;
            res->mImage = nullptr;
            return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
        }
        if (!res->mTags.empty())
        {
            // All tags are added before the layers are built, so one build covers them all.
            for (const std::string& tag : SplitTags(res->mTags.str()))
                imageFont->AddTag(tag);
            imageFont->EnsureLayersBuilt();
        }
    }
    res->mFont = font;
    ResourceLoaded(res);
    return true;
}

} // namespace Tesk
