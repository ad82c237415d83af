// The demo's diary as the player reads it: a story page and a clue page, which can face each other
// on a spread, show their lines of text spaced alike (the spread the walkthrough makes first is
// written as PNG under the test output folder).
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

} // namespace
