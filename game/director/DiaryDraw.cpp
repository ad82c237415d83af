/*
 * Draws the open book: the base scene first, then the spread fading out, the current spread, one
 * look of the close button and finally two named animated objects. For each page the markup from
 * PageMarkup goes through LayOutDiaryPage into mLayout, whose items are then drawn in order. Two
 * local adapters supply the layout with text heights, texts and pictures. Draw sets mOriginX and
 * mOriginY first, and DrawPage places everything from them, so it depends on that order.
 */
#include "Color.h"
#include "Diary.h"
#include "Font.h"
#include "Graphics.h"
#include "Image.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "SceneText.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

namespace Tesk
{

namespace
{

// The book is laid out for this screen, centred on larger ones.
constexpr int kBookWidth = 1280;
constexpr int kBookHeight = 800;
constexpr int kLeftColumnX = 288;
constexpr int kRightColumnX = 688;
constexpr int kColumnTop = 107;
constexpr int kRightNumberY = 610;
constexpr int kLeftNumberY = 620;

Font* FontOf(DiaryFont font)
{
    return font == DiaryFont::Heading ? FONT_CORVANEMEDIUM : FONT_CORVANEDIARY;
}

// Measures with the book's fonts exactly as the drawing wraps; one measuring context serves
// every paragraph of a page.
class FontMetrics : public DiaryTextMetrics
{
public:
    int FontHeight(DiaryFont font) override
    {
        Font* face = FontOf(font);
        return face != nullptr ? face->GetHeight() : 0;
    }
    int WrappedHeight(DiaryFont font, const std::string& text, int width, int lineSpacing) override
    {
        mMeasure.SetFont(FontOf(font));
        // The returned value is taken as the paragraph's height. Font, width and line spacing must
        // match those of the later drawing call, or the paragraphs below it shift.
        return mMeasure.DrawWrappedString(Rect(0, 0, width, 0), text, lineSpacing);
    }

private:
    Graphics mMeasure{&gEmptyImage};
};

class BookContent : public DiaryPageContent
{
public:
    explicit BookContent(Diary& diary) : mDiary(diary) {}
    std::string Text(const std::string& id) override
    {
        return mDiary.mApp != nullptr ? mDiary.mApp->GetString(id) : std::string();
    }
    Image* Picture(const std::string& name) override { return mDiary.FindPicture(name); }

private:
    Diary& mDiary;
};

bool IsDrawnOverPages(const char* name)
{
    return SceneText::EqualsNoCase(name, "ladybird_fly") || SceneText::EqualsNoCase(name, "dandelion_Leaf");
}

} // namespace

void Diary::Draw(Graphics* g)
{
    const int width = mApp != nullptr ? mApp->mWidth : kBookWidth;
    const int height = mApp != nullptr ? mApp->mHeight : kBookHeight;
    // On a 1920 by 1080 screen the origin is (320, 140); a screen smaller than the book gives a
    // negative origin.
    mOriginX = width / 2 - kBookWidth / 2;
    mOriginY = height / 2 - kBookHeight / 2;
    KivFile::Draw(g, 0);
    if (g == nullptr)
        return;

    // Both spreads use the same truncated value, so their alphas add up to 255: a fade of 63.7
    // draws the old spread at 63 and the new one at 192.
    const int fade = static_cast<int>(mFade);
    if (mFade > 0 && mPreviousPage != -1)
    {
        DrawPage(g, mPreviousPage, false, fade);
        DrawPage(g, mPreviousPage + 1, true, fade);
    }
    DrawPage(g, mPage, false, 255 - fade);
    DrawPage(g, mPage + 1, true, 255 - fade);

    for (SceneObject* look : {mClosePressed, mCloseHighlight, mCloseButton})
        if (look != nullptr)
        {
            look->mX = look->mHomeX;
            look->mY = look->mHomeY;
            look->mAlpha = 255;
            look->InvalidateQuad();
        }
    // Pressed wins over hovered. If the chosen look is missing, no button is drawn; there is no
    // fallback to another look.
    SceneObject* shown = mCloseRequested ? mClosePressed : mOverClose ? mCloseHighlight : mCloseButton;
    if (shown != nullptr)
        shown->Draw(g, nullptr, this);

    // A pass of its own after the pages, so that these objects lie above text and pictures.
    for (auto& object : mObjects)
        if (object->mTween != nullptr && object->mTween->mRunning &&
            IsDrawnOverPages(GetObjectName(object.get())))
            DrawTweenedObject(g, object.get(), nullptr);
}

void Diary::DrawPage(Graphics* g, int page, bool rightPage, int alpha)
{
    // Text tops out at alpha 200, so full alpha 255 gives 200 and 128 gives 100. Pictures use the
    // alpha unscaled.
    const Color textColour(0, 0, 0, alpha * 200 / 255);
    const DiaryColumn column{mOriginX + (rightPage ? kRightColumnX : kLeftColumnX), mOriginY + kColumnTop,
                             rightPage};

    if (FONT_CORVANEDIARY != nullptr)
    {
        g->SetFont(FONT_CORVANEDIARY);
        g->SetColor(textColour);
        g->DrawColorCodedString(FormatString("- %d -", page + 1), column.mX + DiaryColumn::kWidth / 2,
                                mOriginY + (rightPage ? kRightNumberY : kLeftNumberY), -1,
                                TextJustifyCentered, true, 0, -1, -1);
    }

    FontMetrics metrics;
    BookContent content(*this);
    LayOutDiaryPage(PageMarkup(page), column, metrics, content, mLayout);
    for (const DiaryLayoutItem& item : mLayout.mItems)
    {
        if (item.mPicture != nullptr)
        {
            // White with this alpha fades the picture without changing its colours; tinting is
            // switched off again so that it does not reach later images.
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, alpha));
            g->DrawImageStretched(item.mPicture, item.mBox.mX, item.mBox.mY, item.mBox.mWidth,
                                  item.mBox.mHeight);
            g->SetTintImages(false);
            continue;
        }
        g->SetFont(FontOf(item.mFont));
        g->SetColor(textColour);
        g->DrawWrappedString(item.mBox, item.mText, item.mLineSpacing, TextJustifyCentered);
    }

    const int pageCount = static_cast<int>(mPages.size());
    // With six pages, right page 3 shows the corner if page 4 has content, while right page 5
    // shows none. The left corner appears from page 2 on.
    if (rightPage && page < pageCount - 2 && !IsBlank(page + 1))
    {
        if (SceneObject* corner = FindObject("PAGE_RIGHT"))
            corner->Draw(g, nullptr, this);
    }
    else if (!rightPage && page >= 2)
    {
        if (SceneObject* corner = FindObject("PAGE_LEFT"))
            corner->Draw(g, nullptr, this);
    }
}

} // namespace Tesk
