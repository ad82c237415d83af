// The demo's diary as the player reads it: a story page and a clue page, which can face each other
// on a spread, show their lines of text spaced alike, and each page's number sits as high above
// its page's lower edge as the other's (the spread the walkthrough makes first is written as PNG
// under the test output folder).
#include "DemoGame.h"

#include "Diary.h"
#include "DiaryLayout.h"
#include "Font.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

Tesk::Font* FontOf(Tesk::DiaryFont font)
{
    return font == Tesk::DiaryFont::Heading ? Tesk::FONT_CORVANEMEDIUM : Tesk::FONT_CORVANEDIARY;
}

// The book's own fonts, measured as its drawing wraps.
class BookFonts : public Tesk::DiaryTextMetrics
{
public:
    int FontHeight(Tesk::DiaryFont font) override { return FontOf(font)->GetHeight(); }
    int WrappedHeight(Tesk::DiaryFont font, const std::string& text, int width, int lineSpacing) override
    {
        mMeasure.SetFont(FontOf(font));
        return mMeasure.DrawWrappedString(Tesk::Rect(0, 0, width, 0), text, lineSpacing);
    }
    // How many lines the text wraps to in the column.
    int Lines(Tesk::DiaryFont font, const std::string& text)
    {
        // Each line after the first moves the height by the spacing.
        constexpr int kApart = 1000;
        const int width = Tesk::DiaryColumn::kWidth;
        return 1 + (WrappedHeight(font, text, width, 2 * kApart) - WrappedHeight(font, text, width, kApart)) /
                       kApart;
    }

private:
    Tesk::Graphics mMeasure{&Tesk::gEmptyImage};
};

class BookContent : public Tesk::DiaryPageContent
{
public:
    BookContent(Tesk::TeskAppBase& app, Tesk::Diary& diary) : mApp(app), mDiary(diary) {}
    std::string Text(const std::string& id) override { return mApp.GetString(id); }
    Tesk::Image* Picture(const std::string& name) override { return mDiary.FindPicture(name); }

private:
    Tesk::TeskAppBase& mApp;
    Tesk::Diary& mDiary;
};

// The spacing of every paragraph of body text on the page that runs to more than one line.
std::vector<int> BodyLineSpacings(DemoGame& game, Tesk::Diary& diary, int page)
{
    BookFonts fonts;
    BookContent content(*game.app, diary);
    Tesk::DiaryPageLayout layout;
    Tesk::LayOutDiaryPage(diary.PageMarkup(page), Tesk::DiaryColumn{0, 0, page % 2 == 1}, fonts, content,
                          layout);
    std::vector<int> spacings;
    for (const Tesk::DiaryLayoutItem& item : layout.mItems)
        if (item.mPicture == nullptr && item.mFont == Tesk::DiaryFont::Body &&
            fonts.Lines(item.mFont, item.mText) > 1)
            spacings.push_back(item.mLineSpacing);
    return spacings;
}

int Luma(std::uint32_t pixel)
{
    return (((pixel >> 16) & 0xFF) * 3 + ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF)) / 10;
}

struct PageFoot
{
    // The lowest row of the page number's ink and the page's lower edge below its middle.
    int mInkBottom = -1;
    int mEdge = -1;
};

// The page number is the only ink in the lower part of a page with a short text: found between the
// columns left and right, from the rows top down to the cover.
PageFoot FootOf(Tesk::MemoryImage& shot, int left, int right, int top)
{
    const int width = shot.GetWidth();
    auto pixel = [&](int x, int y) { return shot.GetBits()[static_cast<std::size_t>(y) * width + x]; };
    // The ink is a dark grey; the cover's leather a dark red.
    auto redness = [](std::uint32_t p) {
        return static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((p >> 8) & 0xFF);
    };
    auto isInk = [&](int x, int y) { return Luma(pixel(x, y)) < 110 && redness(pixel(x, y)) < 30; };
    auto isCover = [&](int x, int y) { return Luma(pixel(x, y)) < 110 && redness(pixel(x, y)) >= 30; };
    int inkLeft = right;
    int inkRight = left;
    PageFoot foot;
    for (int y = top; y < shot.GetHeight() - 60; ++y)
        for (int x = left; x < right; ++x)
            if (isInk(x, y))
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                foot.mInkBottom = y;
            }
    if (foot.mInkBottom < 0 || inkLeft > inkRight)
        return foot;
    const int middle = (inkLeft + inkRight) / 2;
    // Below the number, paper, until the cover's dark leather.
    for (int y = foot.mInkBottom + 1; y < shot.GetHeight(); ++y)
        if (isCover(middle, y))
        {
            foot.mEdge = y;
            break;
        }
    return foot;
}

TEST(DemoGameDiaryPages, StoryAndCluePagesSpaceTheirLinesAlike)
{
    DemoGame game;
    game.PassTheIntro();
    ASSERT_NE(Tesk::FONT_CORVANEDIARY, nullptr);
    // As the walkthrough fills the book: the letter read at the desk, the red book, the footprints,
    // and the computer's print-out from the gallery.
    ASSERT_TRUE(game.Run("DESK", "LETTER", "CLICK"));
    ASSERT_TRUE(game.Run("LIBRARY", "RED_BOOK", "CLICK"));
    Tesk::Diary& diary = *game.Screens().mDiary;
    for (const char* clue : {"FOOTPRINT", "pass"})
        diary.AddClue(clue);

    game.Screens().mDiaryOpen = 1;
    diary.mPage = 0;
    diary.mPreviousPage = -1;
    diary.mFade = 0;
    Tesk::MemoryImage shot = game.DrawFrame();
    DemoGameTest::WriteShot(shot, std::string(TESK_TEST_OUTPUT_DIR) + "/diary-story-and-clue.png");

    std::vector<int> spacings;
    std::vector<std::string> kinds;
    for (int page = 0; page < static_cast<int>(diary.mPages.size()); ++page)
    {
        if (diary.mPages[static_cast<std::size_t>(page)].empty())
            continue;
        kinds.push_back(diary.mPages[static_cast<std::size_t>(page)]);
        for (int spacing : BodyLineSpacings(game, diary, page))
        {
            spacings.push_back(spacing);
            if (spacings.front() != spacing)
                ADD_FAILURE() << "page " << page + 1 << " (" << diary.mPages[static_cast<std::size_t>(page)]
                              << ") spaces its lines " << spacing << " apart, another page "
                              << spacings.front();
        }
    }
    EXPECT_EQ(kinds.size(), 5u) << "two story pages and three clues";
    EXPECT_FALSE(spacings.empty()) << "no page has a paragraph of more than one line";
}

TEST(DemoGameDiaryPages, EachPageNumberStandsAsHighAboveItsPagesEdge)
{
    DemoGame game;
    game.PassTheIntro();
    ASSERT_TRUE(game.Run("DESK", "LETTER", "CLICK"));
    Tesk::Diary& diary = *game.Screens().mDiary;
    game.Screens().mDiaryOpen = 1;
    diary.mPage = 0;
    diary.mPreviousPage = -1;
    diary.mFade = 0;
    Tesk::MemoryImage shot = game.DrawFrame();

    // Below the texts of the first spread: the page numbers, then the pages' lower edges.
    const int middle = game.app->mWidth / 2;
    const PageFoot left = FootOf(shot, middle - 340, middle - 30, 520);
    const PageFoot right = FootOf(shot, middle + 30, middle + 400, 520);
    ASSERT_GE(left.mInkBottom, 0) << "no number on the left-hand page";
    ASSERT_GE(right.mInkBottom, 0) << "no number on the right-hand page";
    ASSERT_GT(left.mEdge, left.mInkBottom);
    ASSERT_GT(right.mEdge, right.mInkBottom);
    EXPECT_NEAR(left.mEdge - left.mInkBottom, right.mEdge - right.mInkBottom, 1)
        << "the left-hand number stands " << left.mEdge - left.mInkBottom
        << " pixels above its page's edge, the "
        << "right-hand one " << right.mEdge - right.mInkBottom;
}

} // namespace
