#pragma once

#include "Color.h"
#include "DescParser.h"
#include "Point.h"
#include "Rect.h"
#include "SharedImage.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace Tesk
{

class FontData;
class Image;
class TeskAppBase;

struct CharData
{
    Rect mImageRect;
    Point mOffset;
    signed char mKerningOffsets[256] = {};
    int mWidth = 0;
    int mOrder = 0;
};

// One image of glyphs with its per-character data and the rules that select it.
struct FontLayer
{
    FontData* mFontData = nullptr;
    std::vector<std::string> mRequiredTags;
    std::vector<std::string> mExcludedTags;
    CharData mCharData[256];
    Color mColorMult = Color::White;
    Color mColorAdd = Color(0, 0, 0, 0);
    SharedImageRef mImage;
    int mDrawMode = -1;
    Point mOffset;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;
    int mPointSize = 0;
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

// The shared, counted description of a bitmap font, read from a descriptor or a widths file.
class FontData : public DescParser
{
public:
    bool mLoaded = false;
    int mRefCount = 0;
    TeskAppBase* mApp = nullptr;
    int mDefaultPointSize = 0;
    unsigned char mCharMap[256];
    std::list<FontLayer> mFontLayerList;
    std::map<std::string, FontLayer*> mFontLayerMap;
    std::string mSourceFile;
    std::string mFontErrorHeader;

    FontData();
    ~FontData() override;

    void AddRef() { ++mRefCount; }
    void DeRef();

    bool Load(TeskAppBase* app, const std::string& path);
    bool LoadFromWidthsFile(Image* image, const std::string& path);

    bool Error(const std::string& message) override;
    bool HandleCommand(ListDataElement& command) override;

    bool GetLayer(DataElement* name, FontLayer** out);
    bool DataToColor(DataElement* value, Color* out);

protected:
    // The pop-up text of an error: the header, the message and, inside a load, the line and command.
    std::string ErrorText(const std::string& message) const;

private:
    bool HandleLayerCommand(const std::string& word, ListDataElement& command);
    bool SetLayerImage(FontLayer* layer, DataElement* file);
    bool SetImageMap(FontLayer* layer, DataElement* chars, DataElement* rects);
};

} // namespace Tesk
