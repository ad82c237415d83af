/*
 * Measures and draws text with bitmap fonts made of several layers. Fonts share reference-counted
 * FontData; from it BuildActiveLayers picks the layers that suit the point size and tags, and
 * scales their glyph sheets where needed. The setters only mark that list stale, and the next
 * measuring or drawing call rebuilds it. RenderString works in two passes, first queuing glyph
 * commands into 256 order buckets and then drawing them bucket by bucket. The queue is global, so
 * it runs under gImageFontLock.
 */
#include "ImageFont.h"

#include "ChannelClamp.h"
#include "DrawMode.h"
#include "FontData.h"
#include "GlyphInk.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace Tesk
{

namespace
{

// Shared by every font's string drawing; guarded by gImageFontLock.
RenderCommand* gRenderHead[256];
// Last command of each bucket, kept so that appending preserves text order without walking the
// list.
RenderCommand* gRenderTail[256];

MemoryImage* NewImage(TeskAppBase* app)
{
    return app != nullptr ? new MemoryImage(app) : new MemoryImage();
}

} // namespace

// An unscaled layer borrows the font's own image and shares the pointer. A scaled image is owned,
// so it has to be duplicated, or both copies would delete it.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    if (mOwnsImage && mScaledImage != nullptr)
    {
        TeskAppBase* app = mBaseFontLayer->mFontData->mApp;
        // The cast holds because owned images start out in NewImage, which makes a MemoryImage.
        mScaledImage = app != nullptr ? app->CopyImage(other.mScaledImage)
                                      : new MemoryImage(*static_cast<MemoryImage*>(other.mScaledImage));
    }
    std::copy(std::begin(other.mScaledCharImageRects), std::end(other.mScaledCharImageRects),
              mScaledCharImageRects);
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

// Returns for each character code the part of its rectangle that holds visible pixels, or null
// when the image is not a MemoryImage. The result is cached until the image or its change count
// differs.
const Rect* ActiveFontLayer::GlyphInk()
{
    if (mInkImage == nullptr || mInkImage != mScaledImage || mInkChangeCount != mInkImage->mChangeCount)
    {
        mInkImage = dynamic_cast<const MemoryImage*>(mScaledImage);
        if (mInkImage == nullptr)
            return nullptr;
        mInkChangeCount = mInkImage->mChangeCount;
        for (int i = 0; i < 256; ++i)
        {
            const Rect& r = mScaledCharImageRects[i];
            // A rectangle reaching outside the image is kept whole rather than scanned. The sums
            // are done in 64 bits so that extreme values cannot wrap round and seem to fit.
            const bool fits = r.mX >= 0 && r.mY >= 0 && r.mWidth >= 0 && r.mHeight >= 0 &&
                              std::int64_t{r.mX} + r.mWidth <= mInkImage->mWidth &&
                              std::int64_t{r.mY} + r.mHeight <= mInkImage->mHeight;
            mInkRects[i] = fits ? InkBounds(*mInkImage, r) : r;
        }
    }
    return mInkRects;
}

ImageFont::ImageFont(TeskAppBase* app, const std::string& descriptorPath) : mFontData(new FontData)
{
    // This reference is given back by DeRef in the destructor.
    mFontData->AddRef();
    mFontData->Load(app, descriptorPath);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(Image* image, const std::string& widthsPath) : mFontData(new FontData)
{
    mFontData->AddRef();
    mFontData->LoadFromWidthsFile(image, widthsPath);
    mPointSize = mFontData->mDefaultPointSize;
    BuildActiveLayers();
    mActiveListValid = true;
}

// Wraps a bare image as a font with one layer whose ascent is the full image height. Unlike the
// other two constructors it builds no active layers and does not mark the list as valid.
ImageFont::ImageFont(Image* image) : mFontData(new FontData)
{
    mFontData->AddRef();
    mFontData->mLoaded = true;
    mFontData->mFontLayerList.emplace_back();
    FontLayer* layer = &mFontData->mFontLayerList.back();
    layer->mFontData = mFontData;
    // An image of another kind becomes null here, although its height is still used below.
    layer->mImage = dynamic_cast<MemoryImage*>(image);
    layer->mDefaultHeight = image != nullptr ? image->GetHeight() : 0;
    layer->mAscent = layer->mDefaultHeight;
    mFontData->mFontLayerMap.emplace("", layer);
    mPointSize = mFontData->mDefaultPointSize;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite)
{
    // The copy shares the font data but has its own size, scale and tags.
    mFontData->AddRef();
    // Valid layers are copied to save a rebuild; a stale list is left for the first use to build.
    if (other.mActiveListValid)
        for (const ActiveFontLayer& active : other.mActiveLayerList)
            mActiveLayerList.emplace_back(active);
}

ImageFont::~ImageFont()
{
    // Active layers point into the font data, so they go before DeRef, which may free it.
    mActiveLayerList.clear();
    mFontData->DeRef();
}

double ImageFont::LayerScale(const FontLayer& layer) const
{
    // A layer of point size 0 has no size of its own and follows mScale alone. Otherwise a 12
    // point layer in a font set to 24 points at scale 1 gives 2.
    return layer.mPointSize == 0 ? mScale : mPointSize * mScale / layer.mPointSize;
}

// Rebuilds the active layers and, from them, the ascent, height, padding and line spacing of the
// font. When the data is not loaded, everything stays as it was.
void ImageFont::BuildActiveLayers()
{
    if (!mFontData->mLoaded)
        return;
    mActiveLayerList.clear();
    mAscent = mHeight = mAscentPadding = mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList)
    {
        // Both limits are inclusive, and a maximum of -1 means no upper limit.
        if (mPointSize < layer.mMinPointSize ||
            (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
            continue;
        const auto hasTag = [this](const std::string& tag) {
            return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
        };
        // All required tags and none of the excluded ones must be set. mTagVector holds upper case
        // and the comparison is exact, so a layer tag matches only if it is in upper case too.
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(), hasTag) ||
            std::any_of(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), hasTag))
            continue;

        ActiveFontLayer& active = mActiveLayerList.emplace_back();
        active.mBaseFontLayer = &layer;
        // The same ratio as LayerScale, kept as a fraction. Multiplying before dividing lets whole
        // results come out exact, where a rounded factor could fall just short and lose a pixel
        // when truncated.
        double num = mScale, den = 1.0;
        if (layer.mPointSize != 0)
        {
            num = mPointSize * mScale;
            den = layer.mPointSize;
        }
        Image* layerImage = layer.mImage;
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize))
        {
            // At natural size the layer's sheet is used directly and remains the property of the
            // font data.
            active.mScaledImage = layerImage;
            for (int i = 0; i < 256; ++i)
                active.mScaledCharImageRects[i] = layer.mCharData[i].mImageRect;
        }
        else
        {
            // Scaled glyphs are packed side by side in one row. At 1.5, widths of 10 and 7 become
            // 15 and 10, so the third glyph starts at x = 25. The sheet can be created only once
            // the total width and greatest height are known.
            int x = 0, height = 0;
            for (int i = 0; i < 256; ++i)
            {
                const Rect& r = layer.mCharData[i].mImageRect;
                const int w = static_cast<int>(r.mWidth * num / den);
                const int h = static_cast<int>(r.mHeight * num / den);
                active.mScaledCharImageRects[i] = Rect(x, 0, w, h);
                x += w;
                height = std::max(height, h);
            }
            MemoryImage* scaled = NewImage(mFontData->mApp);
            scaled->Create(x, height);
            if (layerImage != nullptr)
            {
                Graphics g(scaled);
                for (int i = 0; i < 256; ++i)
                    g.DrawImageStretched(layerImage, active.mScaledCharImageRects[i],
                                         layer.mCharData[i].mImageRect);
            }
            if (mForceScaledImagesWhite)
            {
                // The image's own size: a refused size leaves it 0 x 0, whatever x and height say.
                std::uint32_t* bits = scaled->GetBits();
                const std::size_t count = std::size_t(scaled->mWidth) * std::size_t(scaled->mHeight);
                // Raises the colour channels to white and leaves alpha alone, so the glyph shapes
                // remain and the tint alone decides their colour.
                for (std::size_t i = 0; bits != nullptr && i < count; ++i)
                    bits[i] |= 0x00FFFFFFu;
                // The pixels were written directly, so the image has to be told before it is
                // converted.
                scaled->NotifyBitsChanged();
            }
            scaled->ConvertToPalette();
            active.mScaledImage = scaled;
            active.mOwnsImage = true;
        }
        const auto scaleValue = [num, den](int value) { return static_cast<int>(value * num / den); };
        mAscent = std::max(mAscent, scaleValue(layer.mAscent));
        // A layer height of 0 means not given, and the default height takes its place.
        mHeight = std::max(mHeight, scaleValue(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
        const int padding = scaleValue(layer.mAscentPadding);
        const int lineSpacing = scaleValue(layer.mLineSpacingOffset);
        // The font takes the smallest padding and the largest line spacing offset of its layers.
        // The first layer sets both, because the initial 0 would beat a positive padding in min
        // and a negative offset in max.
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? lineSpacing : std::max(mLineSpacingOffset, lineSpacing);
        first = false;
    }
}

// Must run before mActiveLayerList is read, since changes of size, scale or tags only clear the
// flag.
void ImageFont::EnsureLayersBuilt()
{
    if (mActiveListValid)
        return;
    BuildActiveLayers();
    mActiveListValid = true;
}

// Returns the advance of the widest layer, never below 0. Kerning and layer spacing are charged to
// the second character of a pair, so a previous of 0 adds neither.
int ImageFont::GetCharWidthKerned(char ch, char previous)
{
    EnsureLayersBuilt();
    const unsigned char code = mFontData->mCharMap[static_cast<unsigned char>(ch)];
    const unsigned char prev = previous != 0 ? mFontData->mCharMap[static_cast<unsigned char>(previous)] : 0;
    int widest = 0;
    for (const ActiveFontLayer& active : mActiveLayerList)
    {
        const FontLayer& layer = *active.mBaseFontLayer;
        const double f = LayerScale(layer);
        // Width and kerning are truncated separately: at 1.5 a width of 9 gives 13 and a kerning
        // of -1 gives -1, together 12.
        const int width = static_cast<int>(layer.mCharData[code].mWidth * f);
        const int kern =
            prev == 0 ? 0
                      : static_cast<int>((layer.mCharData[prev].mKerningOffsets[code] + layer.mSpacing) * f);
        widest = std::max(widest, width + kern);
    }
    return widest;
}

int ImageFont::GetCharWidth(char ch)
{
    return GetCharWidthKerned(ch, 0);
}

int ImageFont::GetStringWidth(const std::string& text)
{
    int width = 0;
    char previous = 0;
    for (char ch : text)
    {
        width += GetCharWidthKerned(ch, previous);
        previous = ch;
    }
    return width;
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                           const Rect& clip)
{
    RenderString(g, x, y, text, color, clip, nullptr, nullptr);
}

// Here y is the baseline. drawnAreas, if given, receives the full rectangle of each glyph that is
// reached, even one that is not drawn, and width receives the distance the pen has moved.
void ImageFont::RenderString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                             const Rect& clip, std::list<Rect>* drawnAreas, int* width)
{
    (void)clip; // every glyph is clipped by g
    // Held to the end of the function, because the queued commands live in the shared pool until
    // they are drawn.
    std::lock_guard<std::recursive_mutex> lock(gImageFontLock);
    // The lists still hold the commands of the previous call.
    std::fill(std::begin(gRenderHead), std::end(gRenderHead), nullptr);
    std::fill(std::begin(gRenderTail), std::end(gRenderTail), nullptr);
    if (drawnAreas != nullptr)
        drawnAreas->clear();
    if (!mFontData->mLoaded)
    {
        if (width != nullptr)
            *width = 0;
        return;
    }
    EnsureLayersBuilt();
    const bool oldTint = g->GetTintImages();
    // Each command's colour reaches the glyph as a tint, so tinting has to be on; the old setting
    // is restored at the end.
    g->SetTintImages(true);

    const unsigned char* charMap = mFontData->mCharMap;
    // A glyph wholly outside the clip would draw nothing: it takes no command, though it still
    // counts towards the cut, so a long string costs what it shows.
    const bool unscaled = g->mScaleX == 1.0f && g->mScaleY == 1.0f;
    const Rect clipRect = g->mClipRect;
    const int drawMode = g->GetDrawMode();
    // Normal drawing leaves the destination as it is under pixels of alpha 0, so where the
    // picture is drawn in software and unscaled only each glyph's ink is drawn. (The 3D device
    // samples the texture, so there the glyph's whole rectangle is kept.)
    const auto* destination = dynamic_cast<const MemoryImage*>(g->mDestImage);
    const bool inkOnly = unscaled && !g->mIs3D && destination != nullptr &&
                         (destination->mOwner == nullptr || !destination->mOwner->Is3D());
    int pen = x;
    // Counts every glyph of every layer, shown or not, while pooled counts only those queued.
    // pooled never runs ahead, so the limit test on this counter bounds the pool index as well.
    int commandCount = 0;
    int pooled = 0;
    bool cut = false;
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length && !cut; ++i)
    {
        const unsigned char code = charMap[static_cast<unsigned char>(text[i])];
        const unsigned char next = i + 1 < length ? charMap[static_cast<unsigned char>(text[i + 1])] : 0;
        // All layers of a character start at the same pen position and the one reaching farthest
        // sets the next; negative advances cannot move the pen back.
        int nextPen = pen;
        for (ActiveFontLayer& active : mActiveLayerList)
        {
            const FontLayer& layer = *active.mBaseFontLayer;
            const CharData& glyph = layer.mCharData[code];
            const double f = LayerScale(layer);
            int gx, gy, advance, kern;
            if (f == 1.0)
            {
                gx = pen + layer.mOffset.mX + glyph.mOffset.mX;
                // With y 100, an ascent of 12 and offsets adding up to 2 the glyph's top is at 90;
                // at a scale of 1.5 the branch below gives 100 - 15 = 85.
                gy = y - layer.mAscent + layer.mOffset.mY + glyph.mOffset.mY;
                advance = glyph.mWidth;
                kern = next != 0 ? glyph.mKerningOffsets[next] + layer.mSpacing : 0;
            }
            else
            {
                gx = pen + static_cast<int>(f * (layer.mOffset.mX + glyph.mOffset.mX));
                gy = y - static_cast<int>(f * (layer.mAscent - layer.mOffset.mY - glyph.mOffset.mY));
                advance = static_cast<int>(f * glyph.mWidth);
                kern = next != 0 ? static_cast<int>(f * (glyph.mKerningOffsets[next] + layer.mSpacing)) : 0;
            }
            if (commandCount >= kMaxRenderCommands)
            {
                // The character being cut does not advance the pen, so the reported width ends
                // before it.
                cut = true;
                break;
            }
            ++commandCount;
            const Rect& whole = active.mScaledCharImageRects[code];
            if (drawnAreas != nullptr)
                drawnAreas->push_back(Rect(gx, gy, whole.mWidth, whole.mHeight));
            // Done before the skips below, so that blank or clipped glyphs still take up their
            // space.
            nextPen = std::max(nextPen, pen + advance + kern);
            Rect source = whole;
            const int mode = layer.mDrawMode != -1 ? layer.mDrawMode : drawMode;
            if (inkOnly && mode == DRAWMODE_NORMAL)
                if (const Rect* ink = active.GlyphInk())
                {
                    source = ink[code];
                    // A glyph without ink, such as a space, needs no command.
                    if (source.mWidth < 1 || source.mHeight < 1)
                        continue;
                    // The trimmed source starts further into the glyph, so the destination moves
                    // by the same amount: ink starting 2 pixels in moves it 2 to the right.
                    gx += source.mX - whole.mX;
                    gy += source.mY - whole.mY;
                }
            if (unscaled)
            {
                const Rect shown = Rect(static_cast<int>(gx + g->mTransX), static_cast<int>(gy + g->mTransY),
                                        source.mWidth, source.mHeight)
                                       .Intersection(clipRect);
                if (shown.mWidth < 1 || shown.mHeight < 1)
                    continue;
            }
            RenderCommand& command = gImageFontCommandPool[pooled++];
            command.mImage = active.mScaledImage;
            command.mX = gx;
            command.mY = gy;
            command.mSrcRect = source;
            command.mMode = layer.mDrawMode;
            // Multiplier 255 and addend 0 leave a channel unchanged. A channel of 200 with
            // multiplier 128 and addend 10 becomes 100 + 10 = 110.
            command.mColor =
                Color(ClampChannel(color.mRed * layer.mColorMult.mRed / 255 + layer.mColorAdd.mRed),
                      ClampChannel(color.mGreen * layer.mColorMult.mGreen / 255 + layer.mColorAdd.mGreen),
                      ClampChannel(color.mBlue * layer.mColorMult.mBlue / 255 + layer.mColorAdd.mBlue),
                      ClampChannel(color.mAlpha * layer.mColorMult.mAlpha / 255 + layer.mColorAdd.mAlpha));
            command.mNext = nullptr;
            // Order 0 falls in the middle bucket, 128. Sums below -128 or above 127 share the
            // first or last bucket instead of indexing outside the arrays.
            const int bucket = std::clamp(glyph.mOrder + layer.mBaseOrder + 128, 0, 255);
            if (gRenderTail[bucket] != nullptr)
                gRenderTail[bucket]->mNext = &command;
            else
                gRenderHead[bucket] = &command;
            gRenderTail[bucket] = &command;
        }
        if (!cut)
            pen = nextPen;
    }
    if (width != nullptr)
        *width = pen - x;

    const Color oldColor = g->GetColor();
    // Low buckets are drawn first across the whole string, so a layer of low order, such as a
    // shadow, lies beneath the letters of higher layers, neighbours included.
    for (int bucket = 0; bucket < 256; ++bucket)
        for (RenderCommand* command = gRenderHead[bucket]; command != nullptr; command = command->mNext)
        {
            const int oldMode = g->GetDrawMode();
            // A mode of -1 keeps the caller's draw mode; any other applies to this one glyph and
            // is then undone.
            if (command->mMode != -1)
                g->SetDrawMode(command->mMode);
            g->SetColor(command->mColor);
            if (command->mImage != nullptr)
                g->DrawImage(command->mImage, command->mX, command->mY, command->mSrcRect);
            g->SetDrawMode(oldMode);
        }
    g->SetColor(oldColor);
    g->SetTintImages(oldTint);
}

// The caller owns the returned font.
Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    // Comes from the shared data, so SetPointSize does not affect it.
    return mFontData->mDefaultPointSize;
}

// Tags ignore case because they are stored and looked up in upper case. Returns false, without
// forcing a rebuild, when the tag is already set.
bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTagVector.push_back(StringToUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    const auto found = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
    if (found == mTagVector.end())
        return false;
    mTagVector.erase(found);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag)) != mTagVector.end();
}

std::string ImageFont::GetDefineString(const std::string& name)
{
    const DataElement* define = mFontData->FindDefine(name);
    // An unknown name gives an empty string, just like a define whose text is empty.
    return define != nullptr ? DescParser::DataElementToString(*define) : "";
}

} // namespace Tesk
