/*
 * Checks how the text view stores lines, wraps them into rows, scrolls, selects and draws. The
 * fixture joins a view, a fixed-width font and a scrollbar; most tests add text through AddLine
 * and then read the wrapped rows, the row-to-source map and the scroll position straight from the
 * fields. Scroll values count wrapped rows, not source lines, so a change of width moves them. The
 * last two tests leave out the font or the scrollbar and show that lines are still stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ColorCodes.h"
#include "ScrollbarWidget.h"
#include "TextWidget.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

// Characters are 6 wide and lines 14 high. Width 98 leaves a wrap limit of 90, 15 characters;
// height 100 gives (100 - 8) / 14 = 6.57 lines a page.
class TextViewTest : public ::testing::Test
{
protected:
    TextViewTest()
    {
        // The font and the bar are attached before Resize, because Resize works out the page size
        // from the font and passes it to the bar.
        text.mTextFont = &font;
        text.mScrollbar = &bar;
        bar.ResizeScrollbar(98, 0, 16, 100);
        text.Resize(0, 0, 98, 100);
    }

    void AddLines(int count, const std::string& line)
    {
        for (int i = 0; i < count; ++i)
            text.AddLine(line);
    }

    TeskTest::TestFont font;
    Tesk::TextWidget text;
    Tesk::ScrollbarWidget bar{0, &text};
};

TEST_F(TextViewTest, PageSizeComesFromTheFontHeight)
{
    EXPECT_DOUBLE_EQ(text.mLinesPerPage, 92.0 / 14.0);
    EXPECT_EQ(bar.mPageSize, 6);
}

TEST_F(TextViewTest, WrapsGreedilyAtSpaces)
{
    const std::string red = Tesk::MakeColorCode(Tesk::Color(255, 0, 0));
    // The limit is inclusive: 7 + 1 + 7 characters make exactly 90 pixels and stay on one row. A
    // word of 20 characters, 120 pixels, is not split and leaves an empty row before it. In the
    // spaced case 14 characters take 84 pixels, and both spaces at the break are dropped.
    const struct
    {
        const char* name;
        std::string line;
        std::vector<std::string> wrapped;
    } cases[] = {
        {"exactly the limit", "aaaaaaa bbbbbbb", {"aaaaaaa bbbbbbb"}},
        {"one character over", "aaaaaaa bbbbbbbb", {"aaaaaaa", "bbbbbbbb"}},
        {"first word too wide", "cccccccccccccccccccc dd", {"", "cccccccccccccccccccc", "dd"}},
        {"spaces before a word stay", "aa  bb  cc  dd  ee", {"aa  bb  cc  dd", "ee"}},
        {"codes take no width", red + "aaaaaaa bbbbbbb", {red + "aaaaaaa bbbbbbb"}},
        {"continuation keeps the colour", red + "aaaaaaa bbbbbbbb", {red + "aaaaaaa", red + "bbbbbbbb"}},
        {"empty line", "", {" "}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        text.Clear();
        text.AddLine(c.line);
        EXPECT_EQ(text.mWrappedLines, c.wrapped);
        EXPECT_EQ(text.mWrappedToSource, std::vector<int>(c.wrapped.size(), 0));
    }
}

TEST_F(TextViewTest, EmptyLineIsStoredAsASpace)
{
    text.AddLine("");
    EXPECT_EQ(text.GetLines(), std::vector<std::string>{" "});
}

TEST_F(TextViewTest, TheLineAfterTheMaximumDropsTheElevenOldest)
{
    // 2048 lines fit; the next one removes 11, leaving 2049 - 11 = 2038. Each line fits on one
    // row, so row and source indices agree.
    for (int i = 0; i < 2048; ++i)
        text.AddLine("line " + std::to_string(i));
    bar.SetValue(100);
    text.mSelStartChar = 1;
    text.mSelStartLine = 5;
    text.mSelEndChar = 2;
    text.mSelEndLine = 50;
    text.AddLine("line 2048");
    const auto lines = text.GetLines();
    ASSERT_EQ(lines.size(), 2038u);
    EXPECT_EQ(lines.front(), "line 11");
    EXPECT_EQ(lines.back(), "line 2048");
    EXPECT_EQ(text.mWrappedLines.size(), 2038u);
    EXPECT_EQ(text.mWrappedToSource.front(), 0);
    EXPECT_EQ(text.mWrappedToSource.back(), 2037);
    EXPECT_EQ(bar.mValue, 89);
    EXPECT_EQ(text.mSelStartLine, 0);
    EXPECT_EQ(text.mSelStartChar, 0);
    EXPECT_EQ(text.mSelEndLine, 39);
    EXPECT_EQ(text.mSelEndChar, 2);
}

TEST_F(TextViewTest, ViewFollowsTheEndOnlyWhileAtTheBottom)
{
    AddLines(20, "x");
    // The last full page starts at row 20 - 6 = 14.
    EXPECT_EQ(bar.mValue, 14);
    EXPECT_EQ(text.mTopLine, 14);
    bar.SetValue(3);
    AddLines(5, "y");
    EXPECT_EQ(bar.mValue, 3);
    EXPECT_EQ(text.mTopLine, 3);
}

TEST_F(TextViewTest, ClearThenAddShowsTheNewLineAtTheTop)
{
    AddLines(20, "x");
    text.Clear();
    text.AddLine("fresh");
    EXPECT_EQ(text.mWrappedLines, std::vector<std::string>{"fresh"});
    EXPECT_EQ(text.mTopLine, 0);
    EXPECT_EQ(bar.mValue, 0);
}

TEST_F(TextViewTest, ResizeRewrapsAndKeepsTheTopSourceLine)
{
    AddLines(30, "aaaa bbbb");
    bar.SetValue(10);
    text.Resize(0, 0, 50, 100);
    EXPECT_EQ(text.mWrappedLines.size(), 60u);
    EXPECT_EQ(bar.mValue, 20);
    EXPECT_EQ(text.mTopLine, 20);
    EXPECT_EQ(bar.mMaxValue, 60);
}

TEST_F(TextViewTest, ReversedSelectionGivesTheSameText)
{
    text.AddLine("line one");
    text.AddLine("line two");
    text.AddLine("line three");
    text.mSelStartChar = 2;
    text.mSelStartLine = 0;
    text.mSelEndChar = 4;
    text.mSelEndLine = 2;
    const std::string forwards = text.GetSelection();
    EXPECT_EQ(forwards, "ne one\r\nline two\r\nline");
    std::swap(text.mSelStartChar, text.mSelEndChar);
    std::swap(text.mSelStartLine, text.mSelEndLine);
    EXPECT_TRUE(text.SelectionReversed());
    EXPECT_EQ(text.GetSelection(), forwards);
    int range[2];
    // A line between the two ends is covered whole, from 0 to its length, whichever end was set
    // first.
    text.GetSelectedIndices(1, range);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 8);
}

TEST_F(TextViewTest, MouseSelectsByCharacterMiddles)
{
    text.AddLine("first");
    text.AddLine("second");
    // The text starts 4 pixels in; x 13 is past the middle of the second character.
    text.MouseDown(4 + 13, 4 + 20, 1);
    EXPECT_EQ(text.mSelStartLine, 1);
    EXPECT_EQ(text.mSelStartChar, 2);
    // y 80 falls below the last line, so the selection runs to the end of "second", character 6,
    // although x is near its left edge.
    text.MouseDrag(4 + 2, 4 + 80);
    EXPECT_EQ(text.mSelEndLine, 1);
    EXPECT_EQ(text.mSelEndChar, 6);
    EXPECT_EQ(text.GetSelection(), "cond");
    text.MouseDrag(4 + 2, 0);
    EXPECT_EQ(text.mSelEndLine, 0);
    EXPECT_EQ(text.mSelEndChar, 0);
    EXPECT_EQ(text.GetSelection(), "first\r\nse");
}

TEST_F(TextViewTest, SelectionLeftPastARewrappedLineIsHeldToIt)
{
    text.AddLine("aaaa bbbb");
    text.mSelStartChar = 0;
    text.mSelStartLine = 0;
    text.mSelEndChar = 9;
    text.mSelEndLine = 5;
    EXPECT_EQ(text.GetSelection(), "aaaa bbbb");
}

TEST_F(TextViewTest, ColourCodeCutByTheLineEndEndsTheLine)
{
    // A colour code is the byte 0xFF and three channel bytes. Here one of the three is present,
    // and adding a second still leaves it incomplete, so the last colour stays black.
    const std::string cut = std::string("ab") + '\xff' + '\x10';
    EXPECT_EQ(text.GetColorStringWidth(cut), 12);
    EXPECT_EQ(text.GetLastColor(cut + '\x20'), Tesk::Color(0, 0, 0));
    EXPECT_EQ(text.GetLastColor(std::string("a") + '\xff' + "\x01\x02\x03" + "b"), Tesk::Color(1, 2, 3));
    text.AddLine(cut);
    const auto pixels = TeskTest::RenderWidget(text, 98, 100);
    // Two character boxes, nothing for the cut code.
    EXPECT_EQ(pixels[10 * 98 + 5], 0xFF000000u);
    EXPECT_EQ(pixels[10 * 98 + 11], 0xFF000000u);
    EXPECT_EQ(pixels[10 * 98 + 17], 0xFFFFFFFFu);
}

TEST_F(TextViewTest, DrawsColouredRunsAndTheSelectionWhiteOnNavy)
{
    text.AddLine(std::string("a").append(Tesk::MakeColorCode(Tesk::Color(255, 0, 0))).append("bc"));
    text.AddLine("def");
    text.mSelStartChar = 1;
    text.mSelStartLine = 1;
    text.mSelEndChar = 3;
    text.mSelEndLine = 1;
    const auto pixels = TeskTest::RenderWidget(text, 98, 100);
    auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 98 + x)]; };
    // Line 0: boxes y 4 to 13; line 1: y 18 to 27 with its band y 18 to 31.
    EXPECT_EQ(at(5, 8), 0xFF000000u);
    EXPECT_EQ(at(11, 8), 0xFFFF0000u);
    EXPECT_EQ(at(17, 8), 0xFFFF0000u);
    EXPECT_EQ(at(9, 8), 0xFFFFFFFFu);
    // Characters 1 and 2 are selected, which is x 10 up to 22. x 15 is the gap between their boxes
    // and shows the band; x 23 lies past it.
    EXPECT_EQ(at(5, 20), 0xFF000000u);
    EXPECT_EQ(at(11, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(15, 20), 0xFF000080u);
    EXPECT_EQ(at(15, 30), 0xFF000080u);
    EXPECT_EQ(at(23, 20), 0xFFFFFFFFu);
}

TEST(TextViewSetupTest, WithoutAFontNothingIsWrappedOrDrawn)
{
    Tesk::TextWidget text;
    text.Resize(0, 0, 50, 50);
    text.AddLine("kept");
    EXPECT_EQ(text.GetLines(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(text.mWrappedLines.empty());
    for (std::uint32_t pixel : TeskTest::RenderWidget(text, 50, 50))
        ASSERT_EQ(pixel, TeskTest::kBackdrop.ToARGB());
    // Without a font no position can be worked out, and the caller's values must be left as they
    // were.
    int point[2] = {7, 8};
    text.GetPositionAt(10, 10, point);
    EXPECT_EQ(point[0], 7);
    EXPECT_EQ(point[1], 8);
}

TEST(TextViewSetupTest, WithoutAScrollbarLinesStillWrap)
{
    TeskTest::TestFont font;
    Tesk::TextWidget text;
    text.mTextFont = &font;
    text.Resize(0, 0, 50, 50);
    text.AddLine("aaaa bbbb");
    EXPECT_EQ(text.mWrappedLines, (std::vector<std::string>{"aaaa", "bbbb"}));
    text.SetLines({"cc dd ee"});
    // 38 - 8 = 30 pixels hold exactly the five characters of "cc dd".
    text.Resize(0, 0, 38, 50);
    EXPECT_EQ(text.mWrappedLines, (std::vector<std::string>{"cc dd", "ee"}));
    text.Clear();
    EXPECT_TRUE(text.GetLines().empty());
}

} // namespace
