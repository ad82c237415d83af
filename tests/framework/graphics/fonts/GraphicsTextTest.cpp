#include "Graphics.h"
#include "MemoryImage.h"
#include "RecordingFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::MemoryImage;
using Tesk::Rect;
using TeskTest::RecordingFont;

namespace
{

constexpr int kW = RecordingFont::kCharWidth;

class GraphicsTextTest : public ::testing::Test
{
protected:
    MemoryImage mImage;
    RecordingFont mFont;
    // Takes the address of mImage before SetUp gives that image a size, so mImage has to be
    // declared first and the clip is reset after Create.
    Graphics mG{&mImage};

    void SetUp() override
    {
        mImage.Create(400, 400);
        mG.ClearClipRect();
        mG.SetFont(&mFont);
        mG.SetColor(Color(10, 20, 30, 200));
    }

    // Gives one entry per run, not per line: a colour code inside a line splits it into two
    // entries.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const RecordingFont::Run& run : mFont.mRuns)
            lines.push_back(run.text);
        return lines;
    }
};

TEST_F(GraphicsTextTest, ColourCodeSwitchesColourAndKeepsAlpha)
{
    mG.mColorCodesOn = true;
    // The code takes eight characters of the string but no width, so "cd" starts at 5 + 20 = 25
    // and the total is 40. It sets red, green and blue only; the alpha of 200 comes from SetUp,
    // and the new colour stays in mG after the call.
    const int width = mG.DrawColorCodedString("ab^FF0000^cd", 5, 50);
    EXPECT_EQ(width, 4 * kW);
    ASSERT_EQ(mFont.mRuns.size(), 2u);
    EXPECT_EQ(mFont.mRuns[0].text, "ab");
    EXPECT_EQ(mFont.mRuns[0].x, 5);
    EXPECT_EQ(mFont.mRuns[0].color, Color(10, 20, 30, 200));
    EXPECT_EQ(mFont.mRuns[1].text, "cd");
    EXPECT_EQ(mFont.mRuns[1].x, 5 + 2 * kW);
    EXPECT_EQ(mFont.mRuns[1].y, 50);
    EXPECT_EQ(mFont.mRuns[1].color, Color(255, 0, 0, 200));
    EXPECT_EQ(mG.GetColor(), Color(255, 0, 0, 200));
}

TEST_F(GraphicsTextTest, CodesOffDrawLiterally)
{
    // mColorCodesOn is left at its default here, so the code counts as text: 12 characters, 120
    // pixels.
    const int width = mG.DrawColorCodedString("ab^FF0000^cd", 0, 0);
    EXPECT_EQ(mFont.Joined(), "ab^FF0000^cd");
    EXPECT_EQ(width, 12 * kW);
    EXPECT_EQ(mG.GetColor(), Color(10, 20, 30, 200));
}

TEST_F(GraphicsTextTest, CodeForms)
{
    struct Case
    {
        std::string text;
        std::string drawn;
        Color after;
    };
    // A doubled caret draws one caret, and a code cut off by the end of the string is dropped with
    // its caret. Hex digits work in either case. Six characters that are neither hex nor exactly
    // "oldclr" give black, while "oldclr" brings back the colour set before the call.
    const std::vector<Case> cases = {
        {"x^^y", "x^y", Color(10, 20, 30, 200)},
        {"abc^12", "abc", Color(10, 20, 30, 200)},
        {"a^a0B1c2^b", "ab", Color(0xA0, 0xB1, 0xC2, 200)},
        {"a^zz0000^b", "ab", Color(0, 0, 0, 200)},
        {"a^oldxyz^b", "ab", Color(0, 0, 0, 200)},
        {"^0000FF^a^oldclr^b", "ab", Color(10, 20, 30, 200)},
        // The code is eight characters whatever its last one is.
        {"a^FFFFFFxb", "ab", Color(255, 255, 255, 200)},
    };
    for (const Case& c : cases)
    {
        // The font and mG keep their state from the case before, so the runs and the colour are
        // both reset.
        mFont.mRuns.clear();
        mG.SetColor(Color(10, 20, 30, 200));
        mG.mColorCodesOn = true;
        const int width = mG.DrawColorCodedString(c.text, 0, 0);
        EXPECT_EQ(mFont.Joined(), c.drawn) << c.text;
        EXPECT_EQ(width, static_cast<int>(c.drawn.size()) * kW) << c.text;
        EXPECT_EQ(mG.GetColor(), c.after) << c.text;
    }
}

TEST_F(GraphicsTextTest, OldColourArgumentUsesItsRgb)
{
    mG.mColorCodesOn = true;
    // The last argument replaces the colour that "oldclr" returns to. Its top byte, 0x11, is not
    // used as alpha: the second run keeps 200.
    mG.DrawColorCodedString("^FF0000^a^oldclr^b", 0, 0, 0x11223344);
    ASSERT_EQ(mFont.mRuns.size(), 2u);
    EXPECT_EQ(mFont.mRuns[1].color, Color(0x22, 0x33, 0x44, 200));
}

TEST_F(GraphicsTextTest, StartLengthAndJustify)
{
    // The arguments after the flag are a start index and a length. Start 2 and length 3 pick
    // "cde"; a length of 10 from index 4 stops at the end of the string.
    EXPECT_EQ(mG.DrawColorCodedString("abcdef", 0, 0, -1, -1, true, 2, 3, -1), 3 * kW);
    EXPECT_EQ(mFont.Joined(), "cde");
    mFont.mRuns.clear();
    EXPECT_EQ(mG.DrawColorCodedString("abcdef", 0, 0, -1, -1, true, 4, 10, -1), 2 * kW);
    EXPECT_EQ(mFont.Joined(), "ef");

    mFont.mRuns.clear();
    // Justification 0 centres the text in a 45 pixel box that starts at x = 100, and 1 sets it
    // against the right edge: 100 + 45 - 30 = 115. Text wider than the box sticks out to the left
    // when centred.
    mG.DrawColorCodedString("abc", 100, 0, 45, 0, true, 0, -1, -1);
    mG.DrawColorCodedString("abc", 100, 0, 45, 1, true, 0, -1, -1);
    mG.DrawColorCodedString("abcdef", 100, 0, 45, 0, true, 0, -1, -1);
    ASSERT_EQ(mFont.mRuns.size(), 3u);
    EXPECT_EQ(mFont.mRuns[0].x, 107); // (45 - 30) / 2 truncates
    EXPECT_EQ(mFont.mRuns[1].x, 115);
    EXPECT_EQ(mFont.mRuns[2].x, 93); // (45 - 60) / 2 truncates toward zero
    mFont.mRuns.clear();
    // With the flag false the call only measures: it returns the width and gives the font nothing.
    EXPECT_EQ(mG.DrawColorCodedString("abc", 0, 0, 45, 0, false, 0, -1, -1), 3 * kW);
    EXPECT_TRUE(mFont.mRuns.empty());
}

TEST_F(GraphicsTextTest, WrapsAtSpacesAndForcedBreaks)
{
    int maxWidth = -1;
    // "one two" takes 70 of the 75 pixels and the next space makes 80, so the line breaks there.
    // The box height of 0 does not limit the drawing.
    const int height = mG.DrawWrappedString(Rect(0, 0, 75, 0), "one two three", -1, -1, &maxWidth);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(mFont.mRuns[0].y, 10);
    EXPECT_EQ(mFont.mRuns[1].y, 30);
    EXPECT_EQ(height, 10 + 20 + 4);
    // The broken line's width runs to the character that overflowed.
    EXPECT_EQ(maxWidth, 80);

    mFont.mRuns.clear();
    mG.DrawWrappedString(Rect(0, 0, 500, 0), "one two|three");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one two", "three"}));
}

TEST_F(GraphicsTextTest, LongWordsBreakAnywhereAndNarrowBoxesTakeOneCharacter)
{
    int maxWidth = 0;
    // With no space to break at, the line ends before the character that would pass 35 pixels, and
    // the reported width is that of the three characters that fit.
    mG.DrawWrappedString(Rect(0, 0, 35, 0), "abcdefgh", -1, -1, &maxWidth);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def", "gh"}));
    EXPECT_EQ(maxWidth, 30);

    mFont.mRuns.clear();
    // A box narrower than one character still takes one per line, so the wrapping always moves
    // forward.
    const int height = mG.DrawWrappedString(Rect(0, 0, 3, 0), "xyz");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(height, 10 + 2 * 20 + 4);
}

TEST_F(GraphicsTextTest, OneLineHeightAndLength)
{
    EXPECT_EQ(mG.DrawWrappedString(Rect(0, 0, 500, 0), "fits"), 12 - 2 + 4);
    mFont.mRuns.clear();
    // The last argument limits how many characters are used: five of the eight, wrapped as three
    // and two.
    mG.DrawWrappedString(Rect(0, 0, 35, 0), "abcdefgh", -1, -1, nullptr, 5);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "de"}));
}

TEST_F(GraphicsTextTest, NewlineIsMeasuredAndLineWidthContinues)
{
    // A newline at the end of the text adds no second line to the height.
    EXPECT_EQ(mG.DrawWrappedString(Rect(0, 0, 500, 0), "ab\n"), 10 + 4);
    // The line width goes in as the starting x and comes out as the width of the last line. From
    // 20, "abc" ends at 50, the space at 60, and "d" would reach 70, past 65. The second line
    // starts again at 0.
    int lineWidth = 20;
    mFont.mRuns.clear();
    mG.DrawWrappedString(Rect(0, 0, 65, 0), "abc def", -1, -1, nullptr, -1, &lineWidth);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(mFont.mRuns[0].x, 20);
    EXPECT_EQ(mFont.mRuns[1].x, 0);
    EXPECT_EQ(lineWidth, 30);
}

TEST_F(GraphicsTextTest, WrappedKeepsColourAndSkipsCodes)
{
    mG.mColorCodesOn = true;
    mG.SetColor(Color(255, 255, 255));
    // Without the codes the first line reads "abc d": the "d" would end at 50, past 45, so it
    // wraps. Counting the codes as width would break the text elsewhere.
    mG.DrawWrappedString(Rect(0, 0, 45, 0), "ab^FF0000^c d^oldclr^e");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab", "c", "d", "e"}));
    EXPECT_EQ(mFont.mRuns[1].color, Color(255, 0, 0));
    // Red carries over to the next line and the old-colour code brings back white.
    EXPECT_EQ(mFont.mRuns[2].color, Color(255, 0, 0));
    EXPECT_EQ(mFont.mRuns[3].color, Color(255, 255, 255));
    EXPECT_EQ(mG.GetColor(), Color(255, 255, 255));
}

TEST_F(GraphicsTextTest, HeightMeasuresCodesAsCharactersAndLeavesStateAlone)
{
    mG.mColorCodesOn = true;
    int maxWidth = 0;
    // Measuring counts the eight characters of the code as 80 pixels, unlike drawing, so a text
    // with codes can measure differently from how it draws.
    const int height = mG.GetWrappedStringHeight(1000, "^FF0000^", -1, &maxWidth);
    EXPECT_EQ(maxWidth, 8 * kW);
    EXPECT_EQ(height, 14);
    EXPECT_EQ(mG.GetWrappedStringHeight(35, "abcdefgh"), 10 + 40 + 4);
    EXPECT_EQ(mG.GetColor(), Color(10, 20, 30, 200));
}

TEST_F(GraphicsTextTest, WrappedAtPutsFirstBaselineAtY)
{
    // Here y is the baseline itself, not the top of a box, so the 10 pixels are not added.
    mG.DrawWrappedStringAt("one", 7, 40, 100);
    ASSERT_EQ(mFont.mRuns.size(), 1u);
    EXPECT_EQ(mFont.mRuns[0].x, 7);
    EXPECT_EQ(mFont.mRuns[0].y, 40);
}

TEST_F(GraphicsTextTest, LinesOutsideTheClipAreSkipped)
{
    // Each word fills a line of its own in 45 pixels, which gives four lines.
    mG.SetClipRect(0, 0, 400, 5);
    mG.DrawWrappedString(Rect(0, 0, 45, 0), "aaa bbb ccc ddd");
    // Baselines at 10, 30, 50 against the clip [0, 5 + 20): only the first is drawn; the last line
    // has no clip test.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"aaa", "ddd"}));
}

TEST_F(GraphicsTextTest, WrappedLineCutsToTotalLength)
{
    // The first two arguments are a length and a start index, and the last is the total length.
    // Starting at 5 of 5 leaves nothing, hence -1; starting at 2 of 4 cuts the length from 4 to 2.
    EXPECT_EQ(mG.DrawWrappedLine(3, 5, &mG, "abcdefgh", 0, 0, 100, -1, true, -1, 5), -1);
    EXPECT_EQ(mG.DrawWrappedLine(4, 2, &mG, "abcdefgh", 0, 0, 100, -1, true, -1, 4), 2 * kW);
    EXPECT_EQ(mFont.Joined(), "cd");
}

} // namespace
