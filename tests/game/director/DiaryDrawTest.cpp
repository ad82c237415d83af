#include "BlockFont.h"
#include "Diary.h"
#include "DiaryFixture.h"
#include "Graphics.h"
#include "ResourceIds.h"
#include "StoredPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

using namespace Tesk;
using DiaryTest::DiaryApp;
using DiaryTest::DiaryFolder;

namespace
{

constexpr std::uint32_t kHarbour = 0xFF2040C0;
constexpr std::uint32_t kKnife = 0xFF804020;
// The page picture's pixel under the screen point (the pages stand at (263, 70)).
std::uint32_t Page(int x, int y)
{
    return DiaryTest::DiaryArtPixel("diary_pages", x - 263, y - 70);
}

// The book's fonts are block fonts (10 high, ascent 8, glyphs 5 x 8 in 6-pixel cells) for the
// test's life.
struct BlockFonts
{
    BlockFonts()
    {
        FONT_CORVANEDIARY = &body;
        FONT_CORVANEMEDIUM = &heading;
    }
    ~BlockFonts()
    {
        FONT_CORVANEDIARY = nullptr;
        FONT_CORVANEMEDIUM = nullptr;
    }
    DrawTest::BlockFont body;
    DrawTest::BlockFont heading;
};

bool IsDark(std::uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) < 90 && (pixel >> 8 & 0xFF) < 90 && (pixel & 0xFF) < 90;
}

bool HasLine(const DrawTest::BlockFont& font, const std::string& text, int x, int y)
{
    return std::any_of(font.mLines.begin(), font.mLines.end(), [&](const DrawTest::BlockFont::Line& line) {
        return line.text == text && line.x == x && line.y == y;
    });
}

} // namespace

TEST(DiaryDraw, SpreadShowsPicturesTextsAndPageNumbersWhereTheLayoutPutsThem)
{
    DiaryFolder folder;
    ASSERT_EQ(folder.mCompileError, "");
    folder.AddPicture("harbour", 120, 90, kHarbour);
    folder.AddPicture("KNIFE", 60, 40, kKnife);
    DiaryApp app;
    app.Text("HARBOUR", "The harbour at dawn");
    app.Text("CLUE", "Clue");
    app.Text("knife", "Knife");
    app.Text("knife_desc", "Sharp");
    BlockFonts fonts;
    Diary diary(&app, nullptr);
    diary.AddPage("[img=harbour][text=HARBOUR]");
    diary.AddClue("knife");
    // As the book opens: no cross-fade.
    diary.mPreviousPage = -1;
    diary.mFade = 0;

    std::unique_ptr<MemoryImage> screen = DiaryTest::FilledImage(1280, 800, 0xFF000000);
    Graphics g(screen.get());
    diary.Draw(&g);
    const std::uint32_t* bits = screen->GetBits();
    auto pixel = [&](int x, int y) { return bits[y * 1280 + x]; };
    std::filesystem::create_directories(TESK_TEST_OUTPUT_DIR);
    EXPECT_TRUE(TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/diary_spread.png",
                                       std::vector<std::uint32_t>(bits, bits + 1280 * 800), 1280, 800));

    // Left page: a 90-pixel picture over one 10-pixel line measures 100, so the page starts
    // 200 - 50 below the column top (107): the picture at (288 + 175 - 60, 257), the text under it.
    EXPECT_TRUE(DiaryTest::Near(pixel(403, 257), kHarbour));
    EXPECT_TRUE(DiaryTest::Near(pixel(522, 346), kHarbour));
    EXPECT_TRUE(DiaryTest::Near(pixel(402, 300), Page(402, 300)));
    EXPECT_TRUE(DiaryTest::Near(pixel(523, 300), Page(523, 300)));
    EXPECT_TRUE(HasLine(fonts.body, "The harbour at dawn", 288 + (350 - 19 * 6) / 2, 347 + 8));
    EXPECT_TRUE(IsDark(pixel(408, 352)));

    // Right page: headings of 10 at spacing 8, a break of 10, a 40-pixel picture and a line of 10:
    // 70 measured, offset 165; the picture at (688 + 175 - 30, 272 + 10 + 10 + 10).
    EXPECT_TRUE(HasLine(fonts.heading, "Clue", 688 + (350 - 24) / 2, 272 + 8));
    EXPECT_TRUE(HasLine(fonts.heading, "Knife", 688 + (350 - 30) / 2, 282 + 8));
    EXPECT_TRUE(DiaryTest::Near(pixel(833, 302), kKnife));
    EXPECT_TRUE(DiaryTest::Near(pixel(892, 341), kKnife));
    EXPECT_TRUE(DiaryTest::Near(pixel(863, 342), Page(863, 342)));
    EXPECT_TRUE(HasLine(fonts.body, "Sharp", 688 + (350 - 30) / 2, 342 + 8));

    // Page numbers centred under the columns: "- 1 -" on the baseline 620, "- 2 -" on 610; the
    // digit is the third cell.
    EXPECT_TRUE(HasLine(fonts.body, "- 1 -", 463 - 15, 620));
    EXPECT_TRUE(HasLine(fonts.body, "- 2 -", 863 - 15, 610));
    EXPECT_TRUE(IsDark(pixel(462, 616)));
    EXPECT_TRUE(DiaryTest::Near(pixel(457, 616), Page(457, 616)));
    EXPECT_TRUE(IsDark(pixel(862, 606)));
    // Text is black at 200 of 255 over the page.
    EXPECT_NE(pixel(462, 616), 0xFF000000u);

    // The close button's picture, centred on (1180, 60).
    EXPECT_TRUE(DiaryTest::Near(pixel(1180, 60), DiaryTest::DiaryArtPixel("diary_close", 48, 20)));
}

TEST(DiaryDraw, CrossFadeDrawsTheSpreadGoingAtTheFadeAndTheSpreadShownAtTheRest)
{
    DiaryFolder folder;
    ASSERT_EQ(folder.mCompileError, "");
    DiaryApp app;
    BlockFonts fonts;
    Diary diary(&app, nullptr);
    for (const char* page : {"aaaa", "bbbb", "cccc", "dddd", "eeee"})
        diary.AddPage(page);
    diary.GoToPage(2);
    diary.mPreviousPage = 0;
    diary.mFade = 100.7f;

    std::unique_ptr<MemoryImage> screen = DiaryTest::FilledImage(1280, 800, 0xFF000000);
    Graphics g(screen.get());
    diary.Draw(&g);
    const std::pair<const char*, int> expected[] = {{"aaaa", 100 * 200 / 255},
                                                    {"bbbb", 100 * 200 / 255},
                                                    {"cccc", 155 * 200 / 255},
                                                    {"dddd", 155 * 200 / 255}};
    for (const auto& [text, alpha] : expected)
    {
        auto line = std::find_if(fonts.body.mLines.begin(), fonts.body.mLines.end(),
                                 [&](const DrawTest::BlockFont::Line& drawn) { return drawn.text == text; });
        ASSERT_NE(line, fonts.body.mLines.end()) << text;
        EXPECT_EQ(line->colour.mAlpha, alpha) << text;
        EXPECT_EQ(line->y, 107 + 8) << text;
    }
    EXPECT_TRUE(HasLine(fonts.body, "- 3 -", 463 - 15, 620));
    EXPECT_TRUE(std::none_of(fonts.body.mLines.begin(), fonts.body.mLines.end(),
                             [](const DrawTest::BlockFont::Line& drawn) { return drawn.text == "eeee"; }));
}
