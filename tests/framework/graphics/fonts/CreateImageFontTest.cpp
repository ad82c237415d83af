#include "FontData.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "SysFont.h"
#include "SystemFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::FontLayer;
using Tesk::Graphics;
using Tesk::ImageFont;
using Tesk::MemoryImage;
using Tesk::Rect;
using Tesk::SysFont;

namespace
{

// Text whose glyphs neither overlap nor reach outside the text cell at the sizes below, with codes
// above 127; the system font cuts ink outside its cell and takes the larger coverage where glyphs
// overlap, while the bitmap font keeps the ink and blends overlapping glyphs.
const std::string kCleanTexts[] = {"Hidden objects 1234", "\xE9t\xE9 \xA9 \xB0 \xE0 \xB1 \xF8"};

std::unique_ptr<MemoryImage> Draw(Tesk::Font& font, const std::string& text, Color background, Color color)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(font.GetStringWidth(text) + 40, font.GetHeight() * 3);
    Graphics g(image.get());
    g.SetColor(background);
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    g.SetFont(&font);
    g.SetColor(color);
    g.DrawString(text, 20, font.GetHeight() + font.GetAscent());
    return image;
}

int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

struct Difference
{
    int largest = 0;
    int inkPixels = 0;
};

// The largest difference of a channel over every pixel; over a transparent destination the colour
// counts in proportion to its alpha, since the system font's colour recovery is coarse where the
// coverage is low.
Difference Compare(MemoryImage& a, MemoryImage& b, bool weightByAlpha)
{
    Difference d;
    const std::uint32_t* pa = a.GetBits();
    const std::uint32_t* pb = b.GetBits();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
    {
        const int alpha = Channel(pa[i], 24);
        d.largest = std::max(d.largest, std::abs(alpha - Channel(pb[i], 24)));
        for (int shift = 0; shift < 24; shift += 8)
        {
            int diff = std::abs(Channel(pa[i], shift) - Channel(pb[i], shift));
            if (weightByAlpha)
                diff = diff * alpha / 255;
            d.largest = std::max(d.largest, diff);
        }
        d.inkPixels += pa[i] != pa[0] ? 1 : 0;
    }
    return d;
}

TEST(CreateImageFontTest, DrawsWhatTheSystemFontDraws)
{
    struct Case
    {
        int pointSize;
        bool bold;
        Color background;
        Color color;
    };
    const Case cases[] = {
        {9, false, Color(250, 240, 220), Color(30, 60, 200)},
        {12, false, Color(250, 240, 220), Color(0, 0, 0)},
        {20, true, Color(20, 20, 20), Color(255, 255, 255)},
        {32, false, Color(90, 160, 90), Color(200, 30, 30)},
        {12, false, Color(0, 0, 0, 0), Color(30, 60, 200)},
        {20, true, Color(0, 0, 0, 0), Color(250, 250, 40)},
    };
    for (const Case& c : cases)
    {
        SysFont sys("DejaVu Sans", c.pointSize, c.bold);
        std::unique_ptr<ImageFont> bitmap(sys.CreateImageFont());
        for (const std::string& text : kCleanTexts)
        {
            SCOPED_TRACE(std::to_string(c.pointSize) + " pt, " + text);
            auto expected = Draw(sys, text, c.background, c.color);
            auto actual = Draw(*bitmap, text, c.background, c.color);
            ASSERT_EQ(actual->GetWidth(), expected->GetWidth());
            const Difference d = Compare(*expected, *actual, c.background.mAlpha == 0);
            EXPECT_LE(d.largest, 2);
            EXPECT_GT(d.inkPixels, 20);
        }
    }
}

TEST(CreateImageFontTest, MetricsAndWidthsAreTheSystemFonts)
{
    SysFont sys("DejaVu Sans", 14);
    std::unique_ptr<ImageFont> bitmap(sys.CreateImageFont());
    EXPECT_EQ(bitmap->GetHeight(), sys.GetHeight());
    EXPECT_EQ(bitmap->GetAscent(), sys.GetAscent());
    EXPECT_EQ(bitmap->GetDescent(), sys.GetDescent());
    EXPECT_EQ(bitmap->GetLineSpacing(), sys.GetLineSpacing());
    EXPECT_EQ(bitmap->GetAscentPadding(), 0);
    EXPECT_EQ(bitmap->GetLineSpacingOffset(), 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(bitmap->GetCharWidth(static_cast<char>(i)), sys.GetCharWidth(static_cast<char>(i))) << i;
    for (const std::string& text : kCleanTexts)
        EXPECT_EQ(bitmap->GetStringWidth(text), sys.GetStringWidth(text)) << text;
    // Widths of codes above 127 are told apart from those of their signed counterparts.
    EXPECT_NE(sys.GetCharWidth('\xA9'), sys.GetCharWidth('\x29'));
    EXPECT_EQ(bitmap->GetCharWidth('\xA9'), sys.GetCharWidth('\xA9'));
    EXPECT_TRUE(bitmap->mActiveListValid);
    EXPECT_EQ(bitmap->mActiveLayerList.size(), 1u);
}

// Each cell holds its character's coverage as alpha over white, drawn at the cell's pen position;
// a neighbour's ink that reaches into the cell is there too, as on one shared canvas.
TEST(CreateImageFontTest, SheetCellsHoldEachCodesCoverage)
{
    SysFont sys("DejaVu Sans", 16);
    std::unique_ptr<ImageFont> bitmap(sys.CreateImageFont());
    const int w = sys.GetCharWidth('W'), h = sys.GetHeight();
    const int cw = 2 * w, x0 = cw / 4, y0 = h / 2;
    const FontLayer& layer = bitmap->mFontData->mFontLayerList.front();
    MemoryImage* sheet = layer.mImage;
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetWidth(), 514 * w);
    ASSERT_EQ(sheet->GetHeight(), 2 * h);
    EXPECT_EQ(layer.mAscent, sys.GetAscent());
    EXPECT_EQ(layer.mHeight, sys.GetHeight());
    const std::uint32_t* bits = sheet->GetBits();
    int inkedCells = 0;
    for (int i = 0; i < 256; ++i)
    {
        SCOPED_TRACE(i);
        const Tesk::CharData& glyph = layer.mCharData[i];
        EXPECT_EQ(glyph.mImageRect, Rect(i * cw, 0, cw, 2 * h));
        EXPECT_EQ(glyph.mOffset, Tesk::Point(-x0, -y0));
        // Codes i-1, i and i+1 at their pens in a buffer of three cells.
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(3 * cw) * 2 * h, 0);
        for (int k = -1; k <= 1; ++k)
        {
            if (i + k < 0 || i + k > 255)
                continue;
            const char ch = static_cast<char>(i + k);
            Platform::SystemFontRenderCoverage(sys.mHFont, &ch, 1, x0 + (k + 1) * cw, y0, coverage.data(),
                                               3 * cw, 2 * h, 3 * cw);
        }
        bool same = true, inked = false;
        for (int y = 0; y < 2 * h && same; ++y)
            for (int x = 0; x < cw && same; ++x)
            {
                const std::uint32_t expected =
                    static_cast<std::uint32_t>(coverage[y * 3 * cw + cw + x]) << 24 | 0xFFFFFF;
                same = bits[y * sheet->GetWidth() + i * cw + x] == expected;
                inked = inked || (expected >> 24) != 0;
            }
        EXPECT_TRUE(same);
        inkedCells += inked ? 1 : 0;
    }
    EXPECT_GT(inkedCells, 180);
    // The 257th cell is spare.
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 256 * cw; x < sheet->GetWidth(); ++x)
            ASSERT_EQ(bits[y * sheet->GetWidth() + x], 0x00FFFFFFu);
}

// The font data owns the sheet: copies keep it alive, the last one frees it (checked by the leak
// checker at exit and by the address checker on the draws after the original is gone).
TEST(CreateImageFontTest, SheetLivesWithTheFontData)
{
    SysFont sys("DejaVu Sans", 12);
    std::unique_ptr<ImageFont> bitmap(sys.CreateImageFont());
    auto before = Draw(*bitmap, "Keys", Color(255, 255, 255), Color(0, 0, 0));
    std::unique_ptr<Tesk::Font> copy(bitmap->Duplicate());
    bitmap.reset();
    auto after = Draw(*copy, "Keys", Color(255, 255, 255), Color(0, 0, 0));
    EXPECT_EQ(Compare(*before, *after, false).largest, 0);
    EXPECT_GT(Compare(*before, *after, false).inkPixels, 20);
    for (int i = 0; i < 8; ++i)
        delete sys.CreateImageFont();
}

// A scaled font draws from its own scaled copy of the sheet, freed with the font.
TEST(CreateImageFontTest, ScaledCopyOfTheSheetDoublesWidthsAndInk)
{
    SysFont sys("DejaVu Sans", 12);
    std::unique_ptr<ImageFont> bitmap(sys.CreateImageFont());
    auto plain = Draw(*bitmap, "Keys", Color(255, 255, 255), Color(0, 0, 0));
    const int plainInk = Compare(*plain, *plain, false).inkPixels;
    bitmap->SetScale(2.0);
    EXPECT_EQ(bitmap->GetCharWidth('W'), 2 * sys.GetCharWidth('W'));
    EXPECT_EQ(bitmap->GetHeight(), 2 * sys.GetHeight());
    ASSERT_EQ(bitmap->mActiveLayerList.size(), 1u);
    EXPECT_TRUE(bitmap->mActiveLayerList.front().mOwnsImage);
    auto scaled = Draw(*bitmap, "Keys", Color(255, 255, 255), Color(0, 0, 0));
    const int scaledInk = Compare(*scaled, *scaled, false).inkPixels;
    EXPECT_GT(scaledInk, 3 * plainInk);
    EXPECT_LT(scaledInk, 7 * plainInk); // four times the area, and the smoothing widens edges
}

TEST(CreateImageFontTest, MissingFaceFallsBackLikeTheSystemFont)
{
    SysFont missing("Tesk No Such Face", 14);
    SysFont fallback("DejaVu Sans", 14);
    std::unique_ptr<ImageFont> fromMissing(missing.CreateImageFont());
    std::unique_ptr<ImageFont> fromFallback(fallback.CreateImageFont());
    EXPECT_EQ(fromMissing->GetHeight(), fallback.GetHeight());
    EXPECT_EQ(fromMissing->GetStringWidth(kCleanTexts[0]), fallback.GetStringWidth(kCleanTexts[0]));
    auto a = Draw(*fromMissing, kCleanTexts[0], Color(255, 255, 255), Color(0, 0, 0));
    auto b = Draw(*fromFallback, kCleanTexts[0], Color(255, 255, 255), Color(0, 0, 0));
    EXPECT_EQ(Compare(*a, *b, false).largest, 0);
}

// A face far too large for a sheet keeps its widths and metrics and draws nothing.
TEST(CreateImageFontTest, HugeFaceMakesNoSheet)
{
    SysFont huge("DejaVu Sans", 1500);
    std::unique_ptr<ImageFont> bitmap(huge.CreateImageFont());
    EXPECT_EQ(bitmap->mFontData->mFontLayerList.front().mImage.GetMemoryImage(), nullptr);
    EXPECT_EQ(bitmap->GetHeight(), huge.GetHeight());
    EXPECT_EQ(bitmap->GetCharWidth('W'), huge.GetCharWidth('W'));
    MemoryImage image;
    image.Create(64, 64);
    Graphics g(&image);
    g.SetFont(bitmap.get());
    g.SetColor(Color::White);
    g.DrawString("W", 0, 40);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(image.GetBits()[i], 0u);

    SysFont tiny("DejaVu Sans", 0);
    std::unique_ptr<ImageFont> small(tiny.CreateImageFont());
    EXPECT_EQ(small->GetHeight(), tiny.GetHeight());
    EXPECT_EQ(small->GetStringWidth("Tiny"), tiny.GetStringWidth("Tiny"));
}

} // namespace
