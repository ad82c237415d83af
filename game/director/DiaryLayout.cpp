/*
 * Turns page markup into a list of paragraphs and pictures with screen boxes. LayOutDiaryPage runs
 * one LayoutPass to measure, derives the squeeze and the starting line from it, then runs a second
 * pass that fills the list. Within a run, texts and pictures move a pen down and use up the
 * remaining height. The passes share the list of text heights, which the second reads only if the
 * line spacing has not changed.
 */
#include "DiaryLayout.h"

#include "Image.h"

namespace Tesk
{

namespace
{

constexpr int kColumnMiddle = DiaryColumn::kWidth / 2;
// A page with a picture is centred on this line below the column top when it fits.
constexpr int kPictureCentreLine = 200;

// Matches a prefix only, so the closing bracket and anything before it do not matter: "[br"
// accepts "[br]" as well as "[break]".
bool TagIs(const std::string& markup, std::size_t at, const char* prefix)
{
    return markup.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// One run over the markup: pass 0 measures, pass 1 also lists the items.
class LayoutPass
{
public:
    LayoutPass(const DiaryColumn& column, DiaryTextMetrics& metrics, DiaryPageContent& content, float squeeze,
               int penY, int remaining)
        : mColumn(column), mMetrics(metrics), mContent(content), mSqueeze(squeeze), mPenY(penY),
          mRemaining(remaining)
    {
        // Until the first font tag, body lines stand closer than after "[h0]", whose factor is
        // 1.0: a font height of 25 gives 17 here and 25 there.
        mLineSpacing = static_cast<int>(metrics.FontHeight(DiaryFont::Body) * 0.7 * squeeze);
    }

    // heights: the text heights of pass 0 in order; pass 1 reads them back when reuse is set
    // (same markup, same spacings), else measures again. items is null in pass 0.
    void Run(const std::string& markup, std::vector<int>& heights, bool reuse,
             std::vector<DiaryLayoutItem>* items)
    {
        mHeights = &heights;
        mReuse = reuse;
        mItems = items;
        const std::size_t size = markup.size();
        std::size_t runStart = 0;
        std::size_t i = 0;
        while (i < size)
        {
            // The last character always closes the run and belongs to the text, even if it is '['.
            // In "ab[br]c" the runs are "ab" and "c".
            const bool last = i + 1 == size;
            if (markup[i] != '[' && !last)
            {
                ++i;
                continue;
            }
            const std::size_t runEnd = last ? size : i;
            if (runEnd > runStart)
                AddText(markup.substr(runStart, runEnd - runStart));
            if (last)
                break;
            i = ApplyTag(markup, i);
            runStart = i;
        }
    }

    int Remaining() const { return mRemaining; }
    bool HasPicture() const { return mHasPicture; }

private:
    // Returns the position after the tag.
    std::size_t ApplyTag(const std::string& markup, std::size_t open)
    {
        // A tag without a closing bracket swallows the rest of the markup, and its argument counts
        // as empty.
        const std::size_t close = markup.find(']', open + 1);
        const std::size_t end = close == std::string::npos ? markup.size() : close;
        // For "[img=map]" the prefix length 5 leaves "map".
        auto argument = [&](std::size_t prefixLength) {
            if (close == std::string::npos || open + prefixLength > end)
                return std::string();
            return markup.substr(open + prefixLength, end - open - prefixLength);
        };
        if (TagIs(markup, open, "[h1"))
            SetFont(DiaryFont::Heading, 0.8);
        else if (TagIs(markup, open, "[h0") || TagIs(markup, open, "[h-"))
            SetFont(DiaryFont::Body, 1.0);
        else if (TagIs(markup, open, "[img="))
            AddPicture(argument(5));
        else if (TagIs(markup, open, "[text="))
            AddText(mContent.Text(argument(6)));
        else if (TagIs(markup, open, "[br"))
            mPenY += mLineSpacing;
        return close == std::string::npos ? markup.size() : close + 1;
    }

    void SetFont(DiaryFont font, double spacingFactor)
    {
        mFont = font;
        mLineSpacing = static_cast<int>(mMetrics.FontHeight(font) * spacingFactor * mSqueeze);
    }

    void AddText(std::string text)
    {
        int height;
        // Heights are matched by order alone, one for each AddText call, so both passes must meet
        // the same texts in the same sequence.
        if (mReuse && mNextHeight < mHeights->size())
            height = (*mHeights)[mNextHeight++];
        else
        {
            height = mMetrics.WrappedHeight(mFont, text, DiaryColumn::kWidth, mLineSpacing);
            if (mItems == nullptr)
                mHeights->push_back(height);
        }
        if (mItems != nullptr)
        {
            DiaryLayoutItem& item = mItems->emplace_back();
            item.mFont = mFont;
            item.mLineSpacing = mLineSpacing;
            // The box reaches down over all the remaining height, not just this paragraph's.
            item.mBox = Rect(mColumn.mX, mPenY, DiaryColumn::kWidth, mRemaining);
            item.mText = std::move(text);
        }
        mPenY += height;
        mRemaining -= height;
    }

    void AddPicture(const std::string& name)
    {
        Image* picture = mContent.Picture(name);
        // A missing picture takes no space and does not make the page count as one with a picture.
        if (picture == nullptr)
            return;
        const int w = picture->GetWidth();
        const int h = picture->GetHeight();
        if (mItems != nullptr)
        {
            // With the left column at 288, a picture 200 wide lands at 363. One 400 wide would
            // start at 263 and end at 663, past the column's edge at 638, so it moves to 238. On
            // the right page, with the column at 688, it starts at 688 instead of 663.
            int x = mColumn.mX + kColumnMiddle - w / 2;
            // A picture wider than the column keeps to the book's spine.
            if (!mColumn.mRightPage && x + w > mColumn.mX + DiaryColumn::kWidth)
                x = mColumn.mX + DiaryColumn::kWidth - w;
            else if (mColumn.mRightPage && x < mColumn.mX)
                x = mColumn.mX;
            // A picture taller than the space left is centred on that space and so rises above the
            // pen: pen 300, 100 left and height 200 give 250.
            const int y = h > mRemaining ? mPenY + mRemaining / 2 - h / 2 : mPenY;
            DiaryLayoutItem& item = mItems->emplace_back();
            item.mPicture = picture;
            item.mBox = Rect(x, y, w, h);
        }
        mPenY += h;
        mRemaining -= h;
        mHasPicture = true;
    }

    const DiaryColumn& mColumn;
    DiaryTextMetrics& mMetrics;
    DiaryPageContent& mContent;
    float mSqueeze;
    int mPenY;
    int mRemaining;
    int mLineSpacing = 0;
    DiaryFont mFont = DiaryFont::Body;
    bool mHasPicture = false;
    std::vector<int>* mHeights = nullptr;
    std::size_t mNextHeight = 0;
    bool mReuse = false;
    std::vector<DiaryLayoutItem>* mItems = nullptr;
};

} // namespace

void LayOutDiaryPage(const std::string& markup, const DiaryColumn& column, DiaryTextMetrics& metrics,
                     DiaryPageContent& content, DiaryPageLayout& out)
{
    out.mItems.clear();
    std::vector<int> heights;
    LayoutPass measure(column, metrics, content, 1.0f, column.mTop, DiaryColumn::kHeight);
    measure.Run(markup, heights, false, nullptr);

    // The remaining height goes negative on overflow, which lets this exceed the column: -125 left
    // means 625 used and a squeeze of 0.8. The squeeze shrinks line spacings only; pictures keep
    // their size.
    int used = DiaryColumn::kHeight - measure.Remaining();
    float squeeze = 1;
    const bool squeezed = used > DiaryColumn::kHeight;
    if (squeezed)
    {
        squeeze = static_cast<float>(DiaryColumn::kHeight) / static_cast<float>(used);
        used = DiaryColumn::kHeight;
    }
    int offset = 0;
    // A fitting page of height 300 starts at 200 - 150 = 50; one of height 450 would give -25 and
    // stays at the top. Squeezed pages come out at 0, and pages without a picture always start at
    // the top.
    if (measure.HasPicture())
        offset = (squeezed ? DiaryColumn::kHeight / 2 : kPictureCentreLine) - used / 2;
    if (offset < 0)
        offset = 0;

    LayoutPass draw(column, metrics, content, squeeze, column.mTop + offset, used);
    // Heights measured at the old spacing do not hold for a squeezed page, so its texts are
    // measured again.
    draw.Run(markup, heights, !squeezed, &out.mItems);
    out.mUsed = used;
    out.mOffset = offset;
    out.mSqueeze = squeeze;
    out.mHasPicture = measure.HasPicture();
}

} // namespace Tesk
