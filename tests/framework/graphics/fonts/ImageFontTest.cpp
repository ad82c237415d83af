/*
 * Checks ImageFont from both of its sources: a descriptor text that builds layers by command, and
 * a plain image whose character table the test fills in. The first group covers which layers are
 * active, how their widths and metrics combine, and what scaling, long strings, colour limits and
 * a failed load do. The second group renders two overlapping layers and reads single pixels to see
 * which one was drawn on top. Tests change the tags, point size or scale first and then measure or
 * render, and look at the active layers only after that.
 */
#include "ImageFont.h"
#include "FontData.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

using Tesk::Color;
using Tesk::FontLayer;
using Tesk::Graphics;
using Tesk::ImageFont;
using Tesk::MemoryImage;
using Tesk::Rect;
namespace Tesk
{
class TeskAppBase;
}

namespace
{

// Writes the descriptor into the folder and loads it without an app, which works for these
// descriptors as they name no pictures. The check does not stop the test, so a font that failed to
// load is still returned.
std::unique_ptr<ImageFont> FromDescriptor(TeskTest::TempDir& dir, const std::string& text)
{
    auto font =
        std::make_unique<ImageFont>(static_cast<Tesk::TeskAppBase*>(nullptr), dir.Write("font.txt", text));
    EXPECT_TRUE(font->mFontData->mLoaded);
    return font;
}

// A white strip of 8 x 8 glyphs for 'a' and 'b' side by side.
struct StripFont
{
    // The font is built on the address of this image, so the image is declared first and destroyed
    // last.
    MemoryImage strip;
    std::unique_ptr<ImageFont> font;
    StripFont()
    {
        strip.Create(16, 8);
        std::fill(strip.GetBits(), strip.GetBits() + 16 * 8, 0xFFFFFFFFu);
        strip.NotifyBitsChanged();
        font = std::make_unique<ImageFont>(&strip);
        // The glyphs are set by hand: each advance is wider than its 8 pixel picture, and 'b' has
        // an offset so that tests can see offsets being scaled.
        FontLayer& layer = font->mFontData->mFontLayerList.front();
        layer.mCharData['a'].mImageRect = Rect(0, 0, 8, 8);
        layer.mCharData['a'].mWidth = 9;
        layer.mCharData['b'].mImageRect = Rect(8, 0, 8, 8);
        layer.mCharData['b'].mWidth = 10;
        layer.mCharData['b'].mOffset = Tesk::Point(1, 2);
        // The character data was changed directly, so the active layers are built again from it
        // and then marked valid.
        font->BuildActiveLayers();
        font->mActiveListValid = true;
    }
    FontLayer& Layer() { return font->mFontData->mFontLayerList.front(); }
};

TEST(ImageFontTest, TagsAndPointRangeSelectLayers)
{
    TeskTest::TempDir dir;
    auto font = FromDescriptor(
        dir, "SetDefaultPointSize 12;"
             "CreateLayer Base; LayerSetCharWidths Base ('a') (5);"
             "CreateLayer Bold; LayerSetCharWidths Bold ('a') (8); LayerRequireTags Bold ('BOLD');"
             "CreateLayer Big; LayerSetCharWidths Big ('a') (11); LayerPointRange Big 10 14;"
             "LayerExcludeTags Big ('SHADOW');");
    // At 12 points Base and Big are both active and the wider one gives 11. Bold stays out until
    // its tag is added.
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetCharWidth('a'), 11);
    // 15 lies outside Big's range of 10 to 14, which leaves Base with 5. The lower bound of 10
    // belongs to the range.
    font->SetPointSize(15);
    EXPECT_EQ(font->GetCharWidth('a'), 5);
    font->SetPointSize(10);
    EXPECT_EQ(font->GetCharWidth('a'), 11);
    // Tags match whatever their case: "Shadow" meets the exclusion of 'SHADOW', and "BOLD" is
    // refused as already present after "bold".
    EXPECT_TRUE(font->AddTag("Shadow"));
    EXPECT_EQ(font->GetCharWidth('a'), 5);
    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_EQ(font->mTagVector.size(), 2u);
    EXPECT_EQ(font->GetCharWidth('a'), 8);
    EXPECT_TRUE(font->RemoveTag("Bold"));
    EXPECT_FALSE(font->HasTag("bold"));
    EXPECT_FALSE(font->RemoveTag("bold"));
    EXPECT_EQ(font->GetCharWidth('a'), 5);
}

TEST(ImageFontTest, KerningSpacingAndCharMap)
{
    TeskTest::TempDir dir;
    auto font = FromDescriptor(dir, "CreateLayer L; LayerSetCharWidths L ('A' 'V') (10 12);"
                                    "LayerSetKerningPairs L ('AV') (-2); LayerSetSpacing L 1;"
                                    "Define Wide 7; SetCharMap ('x') ('A');");
    // The spacing of 1 is added between characters, not after the last. The pair "AV" also gets
    // its kerning of -2, which does not apply to "VA".
    EXPECT_EQ(font->GetStringWidth("AV"), 10 + 12 - 1);
    EXPECT_EQ(font->GetStringWidth("VA"), 12 + 10 + 1);
    EXPECT_EQ(font->GetStringWidth("x"), 10);
    // The character map is indexed by the unsigned byte. In the string the same character may be a
    // negative char, so the lookup has to convert it.
    font->mFontData->mCharMap[0xE9] = 'V';
    EXPECT_EQ(font->GetStringWidth("\xE9"), 12);
    EXPECT_EQ(font->GetDefineString("wide"), "7");
    EXPECT_EQ(font->GetDefineString("none"), "");
}

TEST(ImageFontTest, TwoLayersAdvanceByTheWiderAndMetricsCombine)
{
    TeskTest::TempDir dir;
    auto font =
        FromDescriptor(dir, "CreateLayer A; LayerSetCharWidths A ('a') (5); LayerSetAscent A 10;"
                            "LayerSetHeight A 14; LayerSetAscentPadding A 3; LayerSetLineSpacingOffset A 1;"
                            "CreateLayer B; LayerSetCharWidths B ('a') (7); LayerSetAscent B 8;"
                            "LayerSetHeight B 16; LayerSetAscentPadding B 2; LayerSetLineSpacingOffset B 4;");
    // Each character advances by the wider of its two layers, 7 and not 5 + 7. Ascent, height and
    // line spacing offset take the larger value, but ascent padding takes the smaller.
    EXPECT_EQ(font->GetStringWidth("aa"), 14);
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetHeight(), 16);
    EXPECT_EQ(font->GetAscentPadding(), 2);
    EXPECT_EQ(font->GetLineSpacingOffset(), 4);
}

TEST(ImageFontTest, ScaleTwoDoublesWidthsAndGlyphImages)
{
    StripFont s;
    EXPECT_EQ(s.font->GetStringWidth("ab"), 19);
    s.font->SetScale(2.0);
    // Measured before the active layer is read, so that the layer looked at is the one for the new
    // scale.
    EXPECT_EQ(s.font->GetStringWidth("ab"), 38);
    const Tesk::ActiveFontLayer& active = s.font->mActiveLayerList.front();
    EXPECT_TRUE(active.mOwnsImage);
    EXPECT_EQ(active.mScaledCharImageRects['a'].mWidth, 16);
    EXPECT_EQ(active.mScaledCharImageRects['b'].mHeight, 16);
    EXPECT_EQ(active.mScaledImage->GetHeight(), 16);

    MemoryImage dest;
    dest.Create(64, 64);
    Graphics g(&dest);
    std::list<Rect> areas;
    int width = 0;
    s.font->RenderString(&g, 4, 30, "ab", Color(255, 255, 255), Rect(), &areas, &width);
    EXPECT_EQ(width, 38);
    ASSERT_EQ(areas.size(), 2u);
    // The layer ascent is the strip height (8), doubled.
    EXPECT_EQ(areas.front(), Rect(4, 14, 16, 16));
    // The advance of 'a' (9) and the offset of 'b' (1, 2) are doubled along with the pictures, so
    // 'b' starts at x = 4 + 18 + 2 = 24 and y = 14 + 4 = 18.
    EXPECT_EQ(areas.back(), Rect(4 + 18 + 2, 14 + 4, 16, 16));
    EXPECT_NE(dest.GetBits()[20 * 64 + 10], 0u);

    // The copy keeps the scale and shares the font data, which then counts two users.
    std::unique_ptr<Tesk::Font> copy(s.font->Duplicate());
    EXPECT_EQ(copy->GetStringWidth("ab"), 38);
    EXPECT_EQ(s.font->mFontData->mRefCount, 2);
}

// Glyphs scaled past the largest image leave a 0 x 0 image, which the white pass must not overrun.
TEST(ImageFontTest, WhiteScaledGlyphsStayInsideTheirImage)
{
    StripFont s;
    s.font->mForceScaledImagesWhite = true;
    s.font->SetScale(2.0);
    EXPECT_EQ(s.font->GetStringWidth("ab"), 38);
    const Tesk::ActiveFontLayer* active = &s.font->mActiveLayerList.front();
    ASSERT_EQ(active->mScaledImage->GetWidth(), 32);
    // Only the colour bits have to be white; the mask leaves alpha out.
    EXPECT_EQ(static_cast<MemoryImage*>(active->mScaledImage)->GetBits()[0] & 0x00FFFFFFu, 0x00FFFFFFu);

    // 96000 x 48000 pixels: refused, and its product wraps to a positive int.
    s.font->SetScale(6000.0);
    // Widths are scaled from the character data and stay right without a picture. The refused size
    // comes from the 16 x 8 strip times 6000; its 4608000000 pixels leave 313032704 in 32 bits, so
    // the sign of the product does not show the overflow.
    EXPECT_EQ(s.font->GetStringWidth("ab"), 19 * 6000);
    // The pointer is taken again because the new scale may have replaced the list entry.
    active = &s.font->mActiveLayerList.front();
    EXPECT_EQ(active->mScaledImage->GetWidth(), 0);
    EXPECT_EQ(active->mScaledImage->GetHeight(), 0);
}

TEST(ImageFontTest, CommandPoolCutsLongStrings)
{
    StripFont s;
    const std::string text(5000, 'a');
    MemoryImage dest;
    dest.Create(8, 8);
    Graphics g(&dest);
    int width = 0;
    std::list<Rect> areas;
    s.font->RenderString(&g, 0, 8, text, Color::White, Rect(), &areas, &width);
    // Width and areas cover just the glyphs that got a command, at 9 pixels each. The areas are
    // listed even where they lie outside the 8 x 8 image. The string of 5000 has to stay longer
    // than the limit for the cut to show.
    EXPECT_EQ(width, ImageFont::kMaxRenderCommands * 9);
    EXPECT_EQ(areas.size(), static_cast<std::size_t>(ImageFont::kMaxRenderCommands));
}

TEST(ImageFontTest, ColourComponentsAreClamped)
{
    StripFont s;
    // Red becomes 255 - 300 = -45 and has to end at 0 rather than wrap. Green is multiplied by 128
    // / 255 and blue stays full.
    s.Layer().mColorAdd = Color(-300, 0, 0, 0);
    s.Layer().mColorMult = Color(255, 128, 255, 255);
    MemoryImage dest;
    dest.Create(16, 16);
    Graphics g(&dest);
    g.SetColor(Color(1, 2, 3, 4));
    s.font->DrawString(&g, 0, 8, "a", Color(255, 255, 255, 255), Rect());
    const std::uint32_t pixel = dest.GetBits()[2 * 16 + 2];
    EXPECT_EQ((pixel >> 16) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 2);
    EXPECT_GE(pixel & 0xFF, 0xF8u);
    // Drawing must leave the caller's colour and tint setting as they were.
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetTintImages());
}

TEST(ImageFontTest, UnloadedFontMeasuresNothing)
{
    TeskTest::TempDir dir;
    ImageFont font(static_cast<Tesk::TeskAppBase*>(nullptr), dir.File("missing.txt"));
    EXPECT_FALSE(font.mFontData->mLoaded);
    EXPECT_EQ(font.GetStringWidth("abc"), 0);
    MemoryImage dest;
    dest.Create(4, 4);
    Graphics g(&dest);
    // Starts at -1 so that the 0 checked below can only have been written by RenderString, which
    // also accepts a null list of areas.
    int width = -1;
    font.RenderString(&g, 0, 0, "abc", Color::White, Rect(), nullptr, &width);
    EXPECT_EQ(width, 0);
}

} // namespace

namespace
{

// Two layers drawing the same white 4 x 4 glyph: "Under" red and one pixel down and right,
// "Over" blue. `extra` adds commands after both layers.
std::unique_ptr<ImageFont> TwoLayerFont(Tesk::TeskAppBase& app, TeskTest::TempDir& dir,
                                        const std::string& extra)
{
    std::string descriptor =
        "CreateLayer Under; LayerSetImage Under 'strip.png'; LayerSetImageMap Under ('a') ((0 0 4 4));"
        "LayerSetCharWidths Under ('a') (4); LayerSetColorMult Under (1 0 0 1); LayerSetOffset Under (1 1);"
        "CreateLayer Over; LayerSetImage Over 'strip.png'; LayerSetImageMap Over ('a') ((0 0 4 4));"
        "LayerSetCharWidths Over ('a') (4); LayerSetColorMult Over (0 0 1 1);" +
        extra;
    // The picture lies beside the descriptor only, not in the working folder.
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("fonts/strip.png"), 4, 4, 0xFFFFFFFF));
    auto font = std::make_unique<ImageFont>(&app, dir.Write("fonts/font.txt", descriptor));
    EXPECT_TRUE(font->mFontData->mLoaded);
    return font;
}

// Draws "a" at (2, 2) on opaque black and returns one pixel without its alpha. Over then covers 2
// to 5 in both directions and Under, one pixel further, 3 to 6. Both coordinates must be below 12.
uint32_t PixelAfterRendering(ImageFont& font, int x, int y)
{
    MemoryImage dest;
    dest.Create(12, 12);
    std::fill(dest.GetBits(), dest.GetBits() + 144, 0xFF000000u);
    dest.NotifyBitsChanged();
    Graphics g(&dest);
    font.RenderString(&g, 2, 2, "a", Color(255, 255, 255), Rect(), nullptr, nullptr);
    return dest.GetBits()[y * 12 + x] & 0x00FFFFFFu;
}

// Tinting scales by 255 in 8-bit steps, so full channels may come out a little under 255.
bool SameColour(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        // A channel may be up to 3 too low but never too high: 0xFC passes for 0xFF, while an
        // expected 0 has to be exactly 0.
        int a = (actual >> shift) & 0xFF;
        int e = (expected >> shift) & 0xFF;
        if (a < e - 3 || a > e)
            return false;
    }
    return true;
}

} // namespace

TEST(ImageFontRenderTest, LayerPicturesComeFromTheDescriptorsFolderAndDrawInOrder)
{
    TeskTest::TempDir dir;
    Tesk::TeskAppBase app;
    // The expected colours belong to three places: where the glyphs overlap, where only Over lies,
    // and where only Under lies. A higher base order is drawn later, so raising Under to 1 or
    // lowering Over to -1 both put red on top.
    struct Case
    {
        const char* extra;
        uint32_t overlap;
        uint32_t overOnly;
        uint32_t underOnly;
    } cases[] = {
        // Same order: layers draw in list order, so Over covers Under.
        {"", 0x0000FF, 0x0000FF, 0xFF0000},
        {"LayerSetBaseOrder Under 1;", 0xFF0000, 0x0000FF, 0xFF0000},
        {"LayerSetBaseOrder Over -1;", 0xFF0000, 0x0000FF, 0xFF0000},
        // Additive Over adds its blue to Under's red.
        {"LayerSetDrawMode Over 1;", 0xFF00FF, 0x0000FF, 0xFF0000},
    };
    for (const Case& c : cases)
    {
        auto font = TwoLayerFont(app, dir, c.extra);
        ASSERT_EQ(font->mFontData->mFontLayerList.size(), 2u) << c.extra;
        const Tesk::FontLayer& over = font->mFontData->mFontLayerList.back();
        EXPECT_EQ(over.mCharData['a'].mImageRect, Rect(0, 0, 4, 4));
        // (3, 3) lies in both glyphs, (2, 2) only in Over, (6, 6) only in Under, and (7, 7) just
        // outside both, where the background must stay black.
        EXPECT_TRUE(SameColour(PixelAfterRendering(*font, 3, 3), c.overlap)) << c.extra;
        EXPECT_TRUE(SameColour(PixelAfterRendering(*font, 2, 2), c.overOnly)) << c.extra;
        EXPECT_TRUE(SameColour(PixelAfterRendering(*font, 6, 6), c.underOnly)) << c.extra;
        EXPECT_EQ(PixelAfterRendering(*font, 7, 7), 0u) << c.extra;
    }
}
