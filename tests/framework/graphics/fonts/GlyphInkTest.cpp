#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "SysFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::ImageFont;
using Tesk::MemoryImage;
using Tesk::Rect;

namespace
{

// A memory image that counts the blits made into it.
class CountingImage : public MemoryImage
{
public:
    int mBlits = 0;
    void Blit(Tesk::Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode) override
    {
        ++mBlits;
        MemoryImage::Blit(src, x, y, srcRect, color, drawMode);
    }
};

// Backgrounds that take each path of the normal blit: opaque, with translucent pixels, empty.
std::uint32_t BackgroundPixel(int kind, int x, int y)
{
    const std::uint32_t rgb = static_cast<std::uint32_t>(x * 7 + y * 3) & 0xFF;
    switch (kind)
    {
    case 0:
        return 0xFF000000u | rgb << 16 | 0x4080u;
    case 1:
        return static_cast<std::uint32_t>((x + 2 * y) & 0xFF) << 24 | rgb << 8 | 0x30u;
    default:
        return 0;
    }
}

// Draws the text with the glyphs' ink only (a 2D Graphics) or with their whole rectangles (a
// Graphics flagged 3D, whose device samples whole glyphs), with a clip cutting through the text.
std::unique_ptr<CountingImage> DrawCounted(ImageFont& font, const std::string& text, int background,
                                    const Color& color, bool whole, const Rect& clip)
{
    auto image = std::make_unique<CountingImage>();
    image->Create(400, 60);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
            bits[y * 400 + x] = BackgroundPixel(background, x, y);
    image->NotifyBitsChanged();
    Graphics g(image.get());
    g.mIs3D = whole;
    g.SetClipRect(clip);
    g.SetFont(&font);
    g.SetColor(color);
    g.DrawString(text, 5, 40);
    return image;
}

} // namespace

// Drawing a glyph's ink alone gives the same picture as drawing its whole cell, over each kind of
// destination, untinted, grey and coloured, translucent or not, where the clip cuts glyphs too.
TEST(GlyphInkTest, InkAloneDrawsWhatTheWholeGlyphDraws)
{
    Tesk::SysFont sys("DejaVu Serif", 21);
    std::unique_ptr<ImageFont> font(sys.CreateImageFont());
    const std::string text = "Tide, lamps & Qy_ \xE9t\xE9 |~";
    const Color colours[] = {Color::White, Color(0, 0, 0, 100), Color(200, 200, 200, 255),
                             Color(30, 160, 90, 255), Color(250, 20, 40, 120)};
    const Rect clips[] = {Rect(0, 0, 400, 60), Rect(23, 31, 150, 14)};
    for (int background = 0; background < 3; ++background)
        for (const Color& colour : colours)
            for (const Rect& clip : clips)
            {
                SCOPED_TRACE("background " + std::to_string(background) + " colour " +
                             std::to_string(colour.ToARGB()) + " clip width " + std::to_string(clip.mWidth));
                auto ink = DrawCounted(*font, text, background, colour, false, clip);
                auto whole = DrawCounted(*font, text, background, colour, true, clip);
                const std::uint32_t* a = ink->GetBits();
                const std::uint32_t* b = whole->GetBits();
                int changed = 0;
                for (int i = 0; i < 400 * 60; ++i)
                {
                    ASSERT_EQ(a[i], b[i]) << "pixel " << i % 400 << "," << i / 400;
                    changed += a[i] != BackgroundPixel(background, i % 400, i / 400) ? 1 : 0;
                }
                EXPECT_GT(changed, 20);
                // A space has no ink and takes no blit.
                EXPECT_LT(ink->mBlits, whole->mBlits);
            }
}

// A string far longer than the clip's width costs only the glyphs the clip shows: glyphs wholly
// outside it make no blit, and the picture is what the whole string draws.
TEST(GlyphInkTest, GlyphsOutsideTheClipMakeNoBlit)
{
    Tesk::SysFont sys("DejaVu Serif", 21);
    std::unique_ptr<ImageFont> font(sys.CreateImageFont());
    std::string text;
    while (text.size() < 3000)
        text += "harbour";
    const Rect clip(100, 0, 60, 60);
    auto clipped = DrawCounted(*font, text, 0, Color(0, 0, 0, 255), false, clip);
    auto full = DrawCounted(*font, text, 0, Color(0, 0, 0, 255), false, Rect(0, 0, 400, 60));
    const int shown = 60 / font->GetCharWidth('i') + 2;
    EXPECT_GT(clipped->mBlits, 0);
    EXPECT_LE(clipped->mBlits, shown);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const std::uint32_t expected = x >= clip.mX && x < clip.mX + clip.mWidth
                                               ? full->GetBits()[y * 400 + x]
                                               : BackgroundPixel(0, x, y);
            ASSERT_EQ(clipped->GetBits()[y * 400 + x], expected) << x << "," << y;
        }
}
