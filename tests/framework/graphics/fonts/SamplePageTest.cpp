/*
 * Draws one page with system fonts, a bitmap font made on the spot, colour codes and wrapped text,
 * and saves it as a PNG to be looked at. The checks only cover loading, rough sizes and the
 * writing of the file, not the pixels. A running y places the blocks: a font's ascent is added
 * before drawing, to reach the baseline, and its descent and a gap afterwards.
 */
#include "FontData.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "StoredPicture.h"
#include "SysFont.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::ImageFont;
using Tesk::MemoryImage;
using Tesk::Rect;
using Tesk::SysFont;

namespace
{

// Renders the printable ASCII characters of a system font side by side in white and writes the
// matching widths file: a bitmap font made from DejaVu at test time.
std::string MakeStrip(SysFont& font, MemoryImage& strip, const std::string& widthsPath)
{
    // The widths are added up first because the image needs its full size before anything is drawn
    // into it.
    int total = 0;
    for (int ch = 33; ch < 127; ++ch)
        total += font.GetCharWidth(static_cast<char>(ch));
    strip.Create(total, font.GetHeight());
    Graphics g(&strip);
    g.SetFont(&font);
    g.SetColor(Color::White);
    std::ofstream widths(widthsPath);
    // The first line holds the width of the space, which has no picture in the strip, and the
    // ascent. One line per character follows, in the same order as the pictures.
    widths << font.GetCharWidth(' ') << ' ' << font.GetAscent() << '\n';
    int x = 0;
    for (int ch = 33; ch < 127; ++ch)
    {
        const std::string glyph(1, static_cast<char>(ch));
        g.DrawString(glyph, x, font.GetAscent());
        widths << glyph << ' ' << font.GetCharWidth(static_cast<char>(ch)) << '\n';
        x += font.GetCharWidth(static_cast<char>(ch));
    }
    return widthsPath;
}

TEST(SamplePageTest, RendersSystemBitmapColouredAndWrappedText)
{
    MemoryImage page;
    page.Create(640, 420);
    Graphics g(&page);
    g.SetColor(Color(250, 248, 240));
    g.FillRect(0, 0, 640, 420);

    int y = 10;
    const int sizes[] = {10, 14, 24};
    for (int size : sizes)
    {
        SysFont font("Arial", size);
        g.SetFont(&font);
        g.SetColor(Color(20, 20, 20));
        y += font.GetAscent();
        g.DrawString("System font " + std::to_string(size) + " pt: The quick brown fox jumps.", 20, y);
        y += font.GetDescent() + 6;
    }

    TeskTest::TempDir dir;
    SysFont source("DejaVu Sans", 18, true);
    // Set before the strip is made, so the shadow becomes part of the glyph pictures.
    source.mDrawShadow = true;
    MemoryImage strip;
    // MakeStrip runs as an argument, so the strip is filled and the widths file is closed before
    // the constructor reads either of them.
    ImageFont bitmap(&strip, MakeStrip(source, strip, dir.File("widths.txt")));
    ASSERT_TRUE(bitmap.mFontData->mLoaded);
    g.SetFont(&bitmap);
    g.SetColor(Color(30, 60, 200));
    y += bitmap.GetAscent();
    g.DrawString("Bitmap font from a DejaVu strip: Hello, World!", 20, y);
    EXPECT_GT(bitmap.GetStringWidth("Hello"), 0);
    y += bitmap.GetDescent() + 10;

    SysFont body("DejaVu Sans", 12);
    g.SetFont(&body);
    g.SetColor(Color(20, 20, 20));
    g.mColorCodesOn = true;
    y += body.GetAscent();
    const int coloured = g.DrawColorCodedString(
        "Colour codes: ^D00000^red^oldclr^, ^00A000^green^oldclr^ and ^0000FF^blue^oldclr^; a literal ^^.",
        20, y);
    EXPECT_GT(coloured, 0);
    y += body.GetDescent() + 10;

    const std::string paragraph =
        "Word wrap: this paragraph is broken into lines that fit a box three hundred pixels wide, "
        "at the blanks between words.|A bar forces a new line, and ^B05000^colour codes^oldclr^ "
        "carry across the break without being counted in the width.";
    g.SetColor(Color(200, 200, 220));
    // Measured first, because the background has to be filled before the text is drawn over it.
    // The measurement counts colour codes as characters, so the box need not match the drawn
    // height exactly.
    const int height = g.GetWrappedStringHeight(300, paragraph);
    g.FillRect(20, y, 300, height);
    g.SetColor(Color(20, 20, 20));
    const int drawn = g.DrawWrappedString(Rect(20, y, 300, 0), paragraph);
    EXPECT_GT(drawn, 3 * body.GetLineSpacing());
    g.mColorCodesOn = false;
    g.SetColor(Color(180, 40, 40));
    // The final 0 centres each line in the 280 pixel box.
    g.DrawWrappedString(Rect(340, y, 280, 0),
                        "Centred text, wrapped in a narrower box on the right of the page.", -1, 0);

    const std::string path = std::string(TESK_TEST_OUTPUT_DIR) + "/fonts_sample_page.png";
    const std::uint32_t* bits = page.GetBits();
    // The range constructor copies all width times height pixels out of the page for the PNG
    // writer.
    const std::vector<std::uint32_t> pixels(bits, bits + page.GetWidth() * page.GetHeight());
    ASSERT_TRUE(TeskTest::WritePngFile(path, pixels, page.GetWidth(), page.GetHeight())) << path;
    std::printf("sample page: %s\n", path.c_str());
}

} // namespace
