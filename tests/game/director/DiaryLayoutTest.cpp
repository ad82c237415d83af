#include "DiaryLayout.h"
#include "DiaryFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace Tesk;

namespace
{

// Body text 20 pixels high, headings 30; a paragraph measures its length times its line spacing,
// so "xxxxx" at spacing 20 is 100 pixels.
class FixedMetrics : public DiaryTextMetrics
{
public:
    int FontHeight(DiaryFont font) override { return font == DiaryFont::Heading ? 30 : 20; }
    // There is no real wrapping: height grows with the character count, so "abc" at spacing 14 is
    // 42. The width check runs on each measurement and catches text measured at anything but the
    // column width.
    int WrappedHeight(DiaryFont, const std::string& text, int width, int lineSpacing) override
    {
        EXPECT_EQ(width, DiaryColumn::kWidth);
        return static_cast<int>(text.size()) * lineSpacing;
    }
};

// Unknown texts come back empty and unknown pictures as null, which is how the tests act out
// missing resources.
class FixedContent : public DiaryPageContent
{
public:
    std::string Text(const std::string& id) override
    {
        auto found = mTexts.find(id);
        return found != mTexts.end() ? found->second : std::string();
    }
    // The pointer is borrowed: the map keeps the picture, and adding another under the same name
    // destroys the first.
    Image* Picture(const std::string& name) override
    {
        auto found = mPictures.find(name);
        return found != mPictures.end() ? found->second.get() : nullptr;
    }
    void AddPicture(const std::string& name, int w, int h)
    {
        mPictures[name] = DiaryTest::FilledImage(w, h, 0xFF000000);
    }

    std::map<std::string, std::string> mTexts;
    std::map<std::string, std::unique_ptr<MemoryImage>> mPictures;
};

// Columns are 350 wide, so the left one ends at 638 and the right one starts 50 pixels further on.
// That gap is the spine.
constexpr DiaryColumn kLeft{288, 107, false};
constexpr DiaryColumn kRight{688, 107, true};

struct Laid
{
    DiaryPageLayout layout;
    // at() throws on an index past the end, so a page with too few items fails the test instead of
    // reading stray memory.
    const DiaryLayoutItem& operator[](std::size_t i) const { return layout.mItems.at(i); }
    std::size_t size() const { return layout.mItems.size(); }
};

// The metrics last only for this call, while the content belongs to the test and its pictures
// outlive the returned layout.
Laid Lay(const std::string& markup, FixedContent& content, const DiaryColumn& column = kLeft)
{
    FixedMetrics metrics;
    Laid laid;
    LayOutDiaryPage(markup, column, metrics, content, laid.layout);
    return laid;
}

} // namespace

TEST(DiaryLayout, PlainTextStartsAtTheColumnTopWithSevenTenthsSpacing)
{
    FixedContent content;
    Laid laid = Lay("abc", content);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].mText, "abc");
    // Without a heading tag the spacing is 0.7 of the 20-pixel font, 14, and three characters make
    // 42.
    EXPECT_EQ(laid[0].mLineSpacing, 14);
    EXPECT_EQ(laid[0].mBox, Rect(288, 107, 350, 42));
    EXPECT_EQ(laid.layout.mUsed, 42);
    EXPECT_EQ(laid.layout.mOffset, 0);
    EXPECT_FALSE(laid.layout.mHasPicture);
}

TEST(DiaryLayout, TagsSwitchFontsBreakLinesAndLookTextsUp)
{
    FixedContent content;
    content.mTexts["NAME"] = "Ann";
    // One page covers the tags in turn: [h1] gives the heading font at 0.8 of 30, which is 24, and
    // [h0] body text at the full 20. An unknown tag is dropped, and a missing text still makes an
    // item, empty and without height.
    Laid laid = Lay("ab[h1]cd[br][br][text=NAME][h0]e[h-1]f[unknown]g[text=MISSING]", content);
    ASSERT_EQ(laid.size(), 7u);
    EXPECT_EQ(laid[0].mText, "ab");
    EXPECT_EQ(laid[0].mFont, DiaryFont::Body);
    EXPECT_EQ(laid[1].mText, "cd");
    EXPECT_EQ(laid[1].mFont, DiaryFont::Heading);
    EXPECT_EQ(laid[1].mLineSpacing, 24);
    EXPECT_EQ(laid[1].mBox.mY, 107 + 28);
    // Two breaks move the pen two heading spacings but use no measured height: the box keeps
    // what is left of the 208 measured.
    EXPECT_EQ(laid[2].mText, "Ann");
    // "ab" takes 28 and "cd" 48, then the two breaks add 2 x 24, so "Ann" starts at 231.
    EXPECT_EQ(laid[2].mBox.mY, 107 + 28 + 48 + 48);
    EXPECT_EQ(laid[2].mBox.mHeight, 208 - 28 - 48);
    EXPECT_EQ(laid[3].mText, "e");
    EXPECT_EQ(laid[3].mLineSpacing, 20);
    EXPECT_EQ(laid[4].mText, "f");
    EXPECT_EQ(laid[5].mText, "g");
    EXPECT_EQ(laid[6].mText, "");
    EXPECT_EQ(laid.layout.mUsed, 28 + 48 + 72 + 20 + 20 + 20);
}

TEST(DiaryLayout, OpenBracketWithoutCloseSwallowsTheRest)
{
    FixedContent content;
    content.mTexts[""] = "never";
    Laid laid = Lay("ab[text=c d", content);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].mText, "ab");
    // The tag runs to the end with an empty argument.
    EXPECT_EQ(laid[1].mText, "never");

    // A bracket that is the very last character opens no tag and stays in the text.
    Laid trailing = Lay("ab[", content);
    ASSERT_EQ(trailing.size(), 1u);
    EXPECT_EQ(trailing[0].mText, "ab[");
}

TEST(DiaryLayout, OverfullPageIsSqueezedFromTheColumnTop)
{
    FixedContent content;
    content.AddPicture("map", 100, 320);
    // 20 characters at 14 = 280 of text, and a picture of 320: 600 in all.
    Laid laid = Lay("[img=map]" + std::string(20, 'x'), content);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_FLOAT_EQ(laid.layout.mSqueeze, 500.0f / 600.0f);
    EXPECT_EQ(laid.layout.mUsed, 500);
    EXPECT_EQ(laid.layout.mOffset, 0);
    EXPECT_EQ(laid[0].mBox, Rect(288 + 175 - 50, 107, 100, 320));
    // The picture keeps its full size and only the line spacing shrinks: 14 x 500 / 600 is 11.67,
    // cut to 11.
    EXPECT_EQ(laid[1].mLineSpacing, static_cast<int>(20 * 0.7 * (500.0f / 600.0f)));
    EXPECT_EQ(laid[1].mBox.mY, 107 + 320);
}

TEST(DiaryLayout, PictureWithTextIsCentredOnTheMiddleLine)
{
    FixedContent content;
    content.AddPicture("map", 60, 200);
    // 200 of picture and 100 of text (5 body lines at 20) measure 300: offset 200 - 150.
    Laid laid = Lay("[h0][img=map]xxxxx", content);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid.layout.mUsed, 300);
    EXPECT_EQ(laid.layout.mOffset, 50);
    // Only a page with a picture is moved down. The text follows directly under the picture, at
    // 157 + 200 = 357.
    EXPECT_EQ(laid[0].mBox, Rect(288 + 175 - 30, 157, 60, 200));
    EXPECT_EQ(laid[1].mBox, Rect(288, 357, 350, 100));
}

TEST(DiaryLayout, MissingPictureLeavesNoGapAndNoCentring)
{
    FixedContent content;
    // Neither an unknown picture nor an empty name makes an item or counts as a picture, so the
    // text stays at the column top like plain text.
    Laid laid = Lay("[img=gone]xx[img=]", content);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].mBox.mY, 107);
    EXPECT_EQ(laid.layout.mOffset, 0);
    EXPECT_FALSE(laid.layout.mHasPicture);
}

TEST(DiaryLayout, WidePicturesKeepToTheSpineAndTallOnesCentreOnWhatIsLeft)
{
    FixedContent content;
    content.AddPicture("wide", 400, 50);
    Laid left = Lay("[img=wide]", content, kLeft);
    ASSERT_EQ(left.size(), 1u);
    // The extra 50 pixels go to the outer margin: on the left page the right edge stays at 638 and
    // the box starts at 238, on the right page the left edge stays at 688.
    EXPECT_EQ(left[0].mBox.mX, 288 + 350 - 400);
    Laid right = Lay("[img=wide]", content, kRight);
    EXPECT_EQ(right[0].mBox.mX, 688);

    // After 400 pixels of text only 100 are left for a 300-pixel picture: it centres on them.
    content.AddPicture("tall", 10, 300);
    Laid squeezed = Lay("[h0]" + std::string(20, 'x') + "[img=tall]", content);
    ASSERT_EQ(squeezed.size(), 2u);
    // Text and picture measure 700, so the spacing is 20 x 500 / 700, cut to 14. The text then
    // takes 280, the pen stands at 387 and 220 remain, which puts the picture at 387 + 110 - 150 =
    // 347, above the pen.
    const int spacing = static_cast<int>(20 * (500.0f / 700.0f));
    const int penY = 107 + 20 * spacing;
    const int remaining = 500 - 20 * spacing;
    EXPECT_EQ(squeezed[1].mBox.mY, penY + remaining / 2 - 150);
}
