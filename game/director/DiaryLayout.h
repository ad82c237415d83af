#pragma once

#include "Rect.h"

#include <string>
#include <vector>

namespace Tesk
{

class Image;

// The two faces of the diary: body text (and page numbers) and headings.
enum class DiaryFont
{
    Body,
    Heading
};

// How the layout measures text; the book measures with its fonts, tests with fixed numbers.
class DiaryTextMetrics
{
public:
    virtual ~DiaryTextMetrics() = default;
    virtual int FontHeight(DiaryFont font) = 0;
    // The height of the text word-wrapped to width with that line spacing.
    virtual int WrappedHeight(DiaryFont font, const std::string& text, int width, int lineSpacing) = 0;
};

// What the markup names: language texts and pictures.
class DiaryPageContent
{
public:
    virtual ~DiaryPageContent() = default;
    // Empty when the id has no text.
    virtual std::string Text(const std::string& id) = 0;
    // Null when the picture cannot be had.
    virtual Image* Picture(const std::string& name) = 0;
};

// One thing to draw: a paragraph of wrapped, centred text or a picture at its own size.
struct DiaryLayoutItem
{
    Image* mPicture = nullptr;
    DiaryFont mFont = DiaryFont::Body;
    int mLineSpacing = 0;
    // Text: the column's box from the pen down; picture: where it goes.
    Rect mBox;
    std::string mText;
};

struct DiaryPageLayout
{
    std::vector<DiaryLayoutItem> mItems;
    // Height of the content as drawn (at most the column's).
    int mUsed = 0;
    int mOffset = 0;
    float mSqueeze = 1;
    bool mHasPicture = false;
};

// The text column of a page, in screen pixels.
struct DiaryColumn
{
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 500;

    int mX = 0;
    int mTop = 0;
    bool mRightPage = false;
};

// Lays the markup out in the column: measures it once, squeezes the line spacings of content
// taller than the column, centres a page with a picture, and lists what to draw in order.
void LayOutDiaryPage(const std::string& markup, const DiaryColumn& column, DiaryTextMetrics& metrics,
                     DiaryPageContent& content, DiaryPageLayout& out);

} // namespace Tesk
