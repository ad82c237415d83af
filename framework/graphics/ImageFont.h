#pragma once

#include "Color.h"
#include "Font.h"
#include "Rect.h"

#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace Tesk
{

class FontData;
struct FontLayer;
class Image;
class MemoryImage;
class TeskAppBase;

// A layer of the font data in use at the font's point size, scale and tags.
class ActiveFontLayer
{
public:
    FontLayer* mBaseFontLayer = nullptr;
    Image* mScaledImage = nullptr;
    bool mOwnsImage = false;
    Rect mScaledCharImageRects[256];

    ActiveFontLayer() = default;
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // Where each glyph's visible pixels lie (InkBounds of its rectangle), found once per change
    // of the image; null when the image is not a memory image.
    const Rect* GlyphInk();

private:
    Rect mInkRects[256];
    const MemoryImage* mInkImage = nullptr;
    int mInkChangeCount = 0;
};

// One glyph of one layer waiting to be drawn.
struct RenderCommand
{
    Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
    Rect mSrcRect;
    int mMode = -1;
    Color mColor;
    RenderCommand* mNext = nullptr;
};

// A bitmap font: glyph images in layers described by shared font data.
class ImageFont : public Font
{
public:
    static constexpr int kMaxRenderCommands = 4096;

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::string> mTagVector;
    bool mActiveListValid = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    bool mForceScaledImagesWhite = false;

    ImageFont(TeskAppBase* app, const std::string& descriptorPath);
    ImageFont(Image* image, const std::string& widthsPath);
    explicit ImageFont(Image* image);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int GetStringWidth(const std::string& text) override;
    int GetCharWidth(char ch) override;
    int GetCharWidthKerned(char ch, char previous) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() override;

    virtual void BuildActiveLayers();
    virtual void RenderString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                              const Rect& clip, std::list<Rect>* drawnAreas, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    virtual std::string GetDefineString(const std::string& name);
    virtual void EnsureLayersBuilt();

private:
    // The factor a layer's values are scaled by at this font's point size and scale.
    double LayerScale(const FontLayer& layer) const;
};

// Shared by every font's string drawing: the pool of glyph draws and the lock over it.
extern std::recursive_mutex gImageFontLock;
extern RenderCommand gImageFontCommandPool[ImageFont::kMaxRenderCommands];

} // namespace Tesk
