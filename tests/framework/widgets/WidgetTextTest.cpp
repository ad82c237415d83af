/*
 * Checks the sizes and pixels that text drawing in a widget and a dialog produces, against exact
 * numbers. The fixture paints a 64 x 48 screen opaque black and sets a test font whose characters
 * measure 6 wide in these cases. The tests then compare returned measures, or read the pixels back
 * from that screen.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Dialog.h"
#include "MemoryImage.h"
#include "WidgetTestSupport.h"

using TeskTest::EventLog;
using TeskTest::LogWidget;

namespace
{

class TextTest : public ::testing::Test
{
protected:
    TextTest()
    {
        screen.Create(64, 48);
        std::uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 64 * 48; ++i)
            bits[i] = 0xFF000000;
        screen.NotifyBitsChanged();
        g.SetClipRect(0, 0, 64, 48);
        g.SetFont(&font);
    }

    EventLog log;
    TeskTest::TestFont font;
    Tesk::MemoryImage screen;
    Tesk::Graphics g{&screen};
    LogWidget widget{&log, "W", 0, 0, 100, 40};
};

TEST_F(TextTest, CentredLinesReportTheRectangleTheyCover)
{
    // The widget is 100 wide and the text 4 x 6 = 24, so the line starts at (100 - 24) / 2 = 38.
    EXPECT_EQ(widget.DrawCenteredLine(&g, 30, "abcd"), Tesk::Rect(38, 20, 24, 14));
    // The result is the union of the line and its shadow. Offset (-3, 1) moves the left edge from
    // 38 to 35, so the width is 24 + 3 = 27 and the height 14 + 1 = 15.
    const struct
    {
        Tesk::Point offset;
        Tesk::Rect expected;
    } cases[] = {
        {Tesk::Point(2, 2), Tesk::Rect(38, 20, 26, 16)},
        {Tesk::Point(-3, 1), Tesk::Rect(35, 20, 27, 15)},
        {Tesk::Point(0, -4), Tesk::Rect(38, 16, 24, 18)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(widget.DrawCenteredLineShadowed(&g, 30, "abcd", Tesk::Color(255, 0, 0),
                                                  Tesk::Color(0, 0, 0), test.offset),
                  test.expected);
    EXPECT_EQ(g.GetColor(), Tesk::Color(255, 0, 0));
}

TEST_F(TextTest, StringsAreMeasuredFromTheirOffset)
{
    // Three characters from offset 1 give 3 x 6 = 18; a length of -1 takes the rest of the string.
    EXPECT_EQ(widget.DrawString(&g, "hello", 0, 20, 100, 0, false, 1, 3), 18);
    EXPECT_EQ(widget.DrawString(&g, "hello", 0, 20, 100, -1, false, 0, -1), 30);
    g.mColorCodesOn = true;
    // All ten characters count, so the colour code is measured as plain text although the flag is
    // on.
    EXPECT_EQ(widget.DrawString(&g, "a^FF0000^b", 0, 20, 100, -1, false, 0, -1), 60);
    EXPECT_TRUE(g.mColorCodesOn);
}

TEST_F(TextTest, NumberStripDrawsOneCellPerDigit)
{
    Tesk::MemoryImage strip;
    strip.Create(100, 5);
    std::uint32_t* bits = strip.GetBits();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 100; ++x)
            bits[y * 100 + x] = Tesk::Color((x / 10) * 20, 100, 0).ToARGB();
    strip.NotifyBitsChanged();
    // Cells are 10 wide with a gap of 2, so the digits of 407 start at x = 1, 13 and 25. The red
    // value tells which cell was copied: digit 4 gives 4 x 20 = 80.
    widget.DrawNumberFromStrip(&g, 407, 1, 2, &strip, 2);
    const std::uint32_t* out = screen.GetBits();
    auto pixel = [&](int x) { return out[3 * 64 + x]; };
    EXPECT_TRUE(TeskTest::NearColor(pixel(1), Tesk::Color(80, 100, 0).ToARGB()));
    EXPECT_TRUE(TeskTest::NearColor(pixel(10), Tesk::Color(80, 100, 0).ToARGB()));
    EXPECT_EQ(pixel(11), 0xFF000000u);
    EXPECT_EQ(pixel(12), 0xFF000000u);
    EXPECT_TRUE(TeskTest::NearColor(pixel(13), Tesk::Color(0, 100, 0).ToARGB()));
    EXPECT_TRUE(TeskTest::NearColor(pixel(25), Tesk::Color(140, 100, 0).ToARGB()));
    EXPECT_EQ(pixel(35), 0xFF000000u);
    EXPECT_EQ(out[1 * 64 + 1], 0xFF000000u);
}

TEST_F(TextTest, DialogBodyAddsItsWrappedHeight)
{
    // The bar starts a second line, which adds 15 to the height: 12 becomes 27.
    const struct
    {
        const char* lines;
        int expected;
    } cases[] = {
        {"one two", 48 + 12 + 10 + 12},
        {"aaaa|bbbb", 48 + 12 + 10 + 27},
    };
    for (const auto& test : cases)
    {
        Tesk::Dialog dialog(nullptr, nullptr, 1, false, "H", test.lines, "", 0);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        EXPECT_EQ(dialog.GetPreferredHeight(300), test.expected) << test.lines;
    }
}

} // namespace
