/*
 * Compares image blits with scalar reference formulas, pixel for pixel, in normal (0), additive
 * (1) and multiply (2) mode. CheckBlit sets up a source and a destination with chosen alpha flags,
 * draws on every SIMD level and calls a reference lambda with the original source and destination
 * pixels. Random scenes use fixed seeds, so a failure repeats. Smaller tests use hand-made pixels
 * for placement, run lengths, palettes, cached data and unsupported input.
 */
#include "Color.h"
#include "Image.h"
#include "MemoryImage.h"
#include "NormalBlendFormulas.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Tesk;
using namespace TeskTest;

namespace
{

// Arguments must lie in 0 to 255, since nothing is masked and a larger value would spill into the
// next channel.
Word Argb(Word a, Word r, Word g, Word b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Source amounts of additive mode per channel (shift 16 red, 8 green, 0 blue).
Word RefAmount(Word s, int shift, const Color& c, bool hasAlpha)
{
    const Word v = Ch(s, shift);
    const Word sa = s >> 24;
    // White is a case of its own: without alpha the channel passes unchanged, while the general
    // formula would turn 255 into 255 * 255 / 256 = 254.
    if (c == Color::White)
        return hasAlpha ? v * sa / 256 : v;
    const Word ca = static_cast<Word>(c.mAlpha);
    // Tint and tint alpha are merged first, with truncation: 200 at alpha 77 gives 200 * 77 / 255
    // = 60.
    const Word k = static_cast<Word>(shift == 16 ? c.mRed : (shift == 8 ? c.mGreen : c.mBlue)) * ca / 255;
    if (!hasAlpha)
        return v * k / 256;
    // Blue truncates after each product, red and green only once, and the results can differ. With
    // v = 73, k = 7 and sa = 129, blue gives 511 / 256 = 1 and then 129 / 256 = 0, while red gives
    // 65919 / 65536 = 1. Merging the two formulas would break the exact comparison.
    if (shift == 0)
        return ((v * k) / 256) * sa / 256;
    return v * k * sa / 65536;
}

// Adds the source amount to each colour channel, stops at 255 and keeps the destination's alpha.
Word RefAdditive(Word s, Word d, const Color& c, bool hasAlpha)
{
    Word out = d & 0xFF000000;
    for (int shift : {16, 8, 0})
        out |= std::min<Word>(Ch(d, shift) + RefAmount(s, shift, c, hasAlpha), 255) << shift;
    return out;
}

// Scales each destination channel by the source amount over 256 and keeps the destination's alpha.
// The amount is at most 255, so a channel cannot grow.
Word RefMultiply(Word s, Word d, const Color& c, bool hasAlpha)
{
    Word out = d & 0xFF000000;
    for (int shift : {16, 8, 0})
        out |= (RefAmount(s, shift, c, hasAlpha) * Ch(d, shift) / 256) << shift;
    return out;
}

// Pixels with alphas drawn from the classes that matter: 0, 255 and in between.
std::vector<Word> RandomPixels(std::mt19937& random, int count, bool opaque)
{
    std::vector<Word> pixels(static_cast<std::size_t>(count));
    for (Word& p : pixels)
    {
        Word alpha;
        switch (random() % 4)
        {
        case 0:
            alpha = 0;
            break;
        case 1:
            alpha = 255;
            break;
        default:
            alpha = random() % 256;
            break;
        }
        // Overrides the alpha only after it was drawn, so the same seed uses up the same random
        // numbers and gives the same colours with or without opaque.
        if (opaque)
            alpha = 255;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    return pixels;
}

// Both vectors hold width * height pixels, and source pixel i is drawn onto destination pixel i.
struct Scene
{
    std::vector<Word> source;
    std::vector<Word> dest;
    int width;
    int height;
};

// Blits a whole source of width x height into the destination at (0, 0) and compares every
// pixel with the reference, on every kernel path.
template <typename Reference>
void CheckBlit(const Scene& scene, const Color& color, int mode, bool sourceHasAlpha, bool destOpaque,
               Reference reference)
{
    MemoryImage source(nullptr);
    source.SetBits(scene.source.data(), scene.width, scene.height, true);
    // Set by hand after SetBits, so a test can have the alpha of translucent pixels ignored or
    // used as it chooses.
    source.mHasAlpha = sourceHasAlpha;
    OnEverySimdLevel([&] {
        // The blit changes the destination in place, so each level starts from a fresh one.
        MemoryImage dest(nullptr);
        dest.SetBits(scene.dest.data(), scene.width, scene.height, false);
        // The flags come from the test and not from the pixels: a destination may be declared
        // opaque while its pixels carry other alphas.
        dest.ForceAlphaFlags(!destOpaque, !destOpaque);
        const Rect all(0, 0, scene.width, scene.height);
        dest.Blit(&source, 0, 0, &all, &color, mode);
        const Word* out = dest.GetBits();
        for (std::size_t i = 0; i < scene.dest.size(); ++i)
        {
            const Word expected = reference(scene.source[i], scene.dest[i]);
            // A failed ASSERT leaves only this lambda, so it ends the current level at its first
            // wrong pixel.
            ASSERT_EQ(out[i], expected) << "pixel " << i << " source " << std::hex << scene.source[i]
                                        << " dest " << scene.dest[i] << " colour " << std::dec << color.mRed
                                        << "," << color.mGreen << "," << color.mBlue << "," << color.mAlpha;
        }
    });
}

const std::vector<Color>& Tints()
{
    // White reaches the untinted path. Colour (1, 2, 3, 1) reduces to zero in every channel, as 3
    // * 1 / 255 truncates to 0, and the last entry is zero from the start.
    static const std::vector<Color> tints = {Color::White,
                                             Color(255, 255, 255, 128),
                                             Color(128, 128, 128, 255),
                                             Color(200, 200, 200, 77),
                                             Color(255, 0, 128, 255),
                                             Color(30, 200, 255, 200),
                                             Color(1, 2, 3, 1),
                                             Color(0, 0, 0, 0)};
    return tints;
}

} // namespace

TEST(MemoryImageBlit, UntintedOpaqueBlitIsExactCopy)
{
    std::mt19937 random(1);
    // A width of 37 is no multiple of four, so rows end in a partial group.
    const std::vector<Word> source = RandomPixels(random, 37 * 5, true);
    const std::vector<Word> dest(37 * 5, 0xFF000000);
    MemoryImage src(nullptr);
    src.SetBits(source.data(), 37, 5, true);
    MemoryImage dst(nullptr);
    dst.SetBits(dest.data(), 37, 5, true);
    const Rect all(0, 0, 37, 5);
    dst.Blit(&src, 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(std::vector<Word>(dst.GetBits(), dst.GetBits() + source.size()), source);
    // Drawing marks the source, not the destination.
    EXPECT_TRUE(src.mDrawn);

    // Over a destination with HasAlpha the opaque pixels blend with w = 255.
    OnEverySimdLevel([&] {
        MemoryImage translucent(nullptr);
        translucent.SetBits(dest.data(), 37, 5, false);
        translucent.ForceAlphaFlags(false, true);
        translucent.Blit(&src, 0, 0, &all, &Color::White, 0);
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_EQ(translucent.GetBits()[i], RefP(source[i], dest[i], 255) | 0xFF000000);
    });
}

TEST(MemoryImageBlit, LongOpaqueRowCopiesInRuns)
{
    std::vector<Word> row(300);
    for (int i = 0; i < 300; ++i)
        row[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<Word>(i * 977);
    MemoryImage src(nullptr);
    src.SetBits(row.data(), 300, 1, true);
    // Run lengths are bytes, so a run of 300 opaque pixels reads 255 at its start. At pixel 255
    // the remaining 300 - 255 = 45 fit. The copy has to continue past the first run to fill the
    // row.
    EXPECT_EQ(src.GetRLAlpha()[0], 255);
    EXPECT_EQ(src.GetRLAlpha()[255], 45);
    const std::vector<Word> black(300, 0xFF000000);
    MemoryImage dst(nullptr);
    dst.SetBits(black.data(), 300, 1, true);
    const Rect all(0, 0, 300, 1);
    dst.Blit(&src, 0, 0, &all, &Color::White, 0);
    EXPECT_EQ(std::vector<Word>(dst.GetBits(), dst.GetBits() + 300), row);
}

TEST(MemoryImageBlit, SourceRectangleAndPlacement)
{
    std::vector<Word> source(8 * 4);
    // Each pixel's colour is its own index, so a result shows which source pixel it came from.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = 0xFF000000u | static_cast<Word>(i);
    MemoryImage src(nullptr);
    src.SetBits(source.data(), 8, 4, true);
    for (bool opaque : {true, false})
    {
        const std::vector<Word> dest(6 * 6, 0xFF0000FF);
        MemoryImage dst(nullptr);
        dst.SetBits(dest.data(), 6, 6, false);
        dst.ForceAlphaFlags(!opaque, false);
        // The part starts at source index 1 * 8 + 5 = 13 and ends at 2 * 8 + 7 = 23. Drawn at (2,
        // 3), these land on (2, 3) and (4, 4).
        const Rect part(5, 1, 3, 2);
        dst.Blit(&src, 2, 3, &part, &Color::White, 0);
        const Word* out = dst.GetBits();
        EXPECT_EQ(out[3 * 6 + 2] & 0xFFFFFF, opaque ? 13u : RefP(source[13], dest[0], 255));
        EXPECT_EQ(out[4 * 6 + 4] & 0xFFFFFF, opaque ? 23u : RefP(source[23], dest[0], 255));
        // The pixel left of the drawn area and the one below it must keep the old colour.
        EXPECT_EQ(out[3 * 6 + 1], 0xFF0000FFu);
        EXPECT_EQ(out[5 * 6 + 2], 0xFF0000FFu);
    }
}

TEST(MemoryImageBlit, NormalModeMatchesFormulas)
{
    std::mt19937 random(2);
    // Includes rows shorter than a group of four, rows of whole groups and rows with pixels left
    // over.
    for (int width : {1, 3, 4, 7, 16, 33})
    {
        for (bool destOpaque : {true, false})
        {
            Scene scene{RandomPixels(random, width * 3, false), RandomPixels(random, width * 3, destOpaque),
                        width, 3};
            for (const Color& c : Tints())
                CheckBlit(scene, c, 0, true, destOpaque,
                          [&](Word s, Word d) { return RefNormal(s, d, c, destOpaque); });
        }
    }
}

// Untinted blits onto a destination with alpha take shortcuts on groups of pixels whose source
// is all opaque or all transparent, or whose destination is all opaque: runs of each class,
// alone and next to mixed pixels, must still follow the formulas.
TEST(MemoryImageBlit, UntintedOverDestinationWithAlphaByRuns)
{
    std::mt19937 random(7);
    const int width = 37;
    for (int pattern = 0; pattern < 4; ++pattern)
    {
        std::vector<Word> source = RandomPixels(random, width * 2, false);
        std::vector<Word> dest = RandomPixels(random, width * 2, false);
        for (int i = 0; i < width * 2; ++i)
        {
            // Runs of five do not line up with groups of four, so groups with mixed classes occur
            // at the borders. Runs are counted over both rows, so the one from pixel 35 to 39
            // crosses the row end at 37.
            const int run = i / 5;
            // Patterns 0 to 2 apply one class to the whole image: opaque source, transparent
            // source, opaque destination. Pattern 3 cycles through them run by run.
            if (pattern == 0 || (pattern == 3 && run % 3 == 0))
                source[i] |= 0xFF000000;
            if (pattern == 1 || (pattern == 3 && run % 3 == 1))
                source[i] &= 0x00FFFFFF;
            if (pattern == 2 || (pattern == 3 && run % 3 == 2))
                dest[i] |= 0xFF000000;
        }
        Scene scene{source, dest, width, 2};
        CheckBlit(scene, Color::White, 0, true, false,
                  [&](Word s, Word d) { return RefNormal(s, d, Color::White, false); });
    }
}

TEST(MemoryImageBlit, TintedNormalOverOpaqueDestination)
{
    std::mt19937 random(3);
    Scene scene{RandomPixels(random, 64 * 4, false), RandomPixels(random, 64 * 4, true), 64, 4};
    // The destination is flagged as having alpha although its pixels are all opaque, so the result
    // has to be right without help from the flag.
    for (const Color& c : Tints())
        CheckBlit(scene, c, 0, true, false, [&](Word s, Word d) { return RefNormal(s, d, c, false); });
}

TEST(MemoryImageBlit, TintedNormalOfOpaqueSource)
{
    std::mt19937 random(8);
    Scene scene{RandomPixels(random, 40 * 3, true), RandomPixels(random, 40 * 3, true), 40, 3};
    // A few translucent and transparent pixels break some groups of four.
    scene.source[5] &= 0x7FFFFFFF;
    scene.source[17] &= 0x00FFFFFF;
    // Pixels 5, 17 and 30 fall in different groups of four, so each exception is met on its own.
    // This one lowers a destination alpha to 128.
    scene.dest[30] &= 0x80FFFFFF;
    for (const Color& c : Tints())
        CheckBlit(scene, c, 0, true, false, [&](Word s, Word d) { return RefNormal(s, d, c, false); });
}

TEST(MemoryImageBlit, AdditiveFollowsSourceChanges)
{
    std::vector<Word> source = {0x80FF0000, 0x4000FF00, 0xFF0000FF, 0x00FFFFFF, 0xC0808080};
    const std::vector<Word> dest(5, 0xFF101010);
    MemoryImage src(nullptr);
    src.SetBits(source.data(), 5, 1, true);
    const Rect all(0, 0, 5, 1);
    // Draws the same source twice with a change between, so data kept from the first blit would
    // show up as a wrong second result. Red of pixel 0 first gives 16 + 255 * 128 / 256 = 143;
    // after the change green gives 16 + 254, held at 255.
    for (int round = 0; round < 2; ++round)
    {
        MemoryImage dst(nullptr);
        dst.SetBits(dest.data(), 5, 1, true);
        dst.Blit(&src, 0, 0, &all, &Color::White, 1);
        for (std::size_t i = 0; i < source.size(); ++i)
            ASSERT_EQ(dst.GetBits()[i], RefAdditive(source[i], dest[i], Color::White, true))
                << round << " " << i;
        src.GetBits()[0] = 0xFF00FF00;
        // The reference reads this vector, so it has to follow the image.
        source[0] = 0xFF00FF00;
        // Writing through the pointer tells the image nothing; this call must come after the write
        // and before the next blit.
        src.NotifyBitsChanged();
    }
}

TEST(MemoryImageBlit, AdditiveMatchesFormulas)
{
    std::mt19937 random(4);
    for (int width : {1, 5, 8, 29})
    {
        Scene scene{RandomPixels(random, width * 2, false), RandomPixels(random, width * 2, false), width, 2};
        // The destination is declared opaque but holds random alphas, which both the blit and the
        // reference must leave as they are.
        for (bool hasAlpha : {true, false})
            for (const Color& c : Tints())
                CheckBlit(scene, c, 1, hasAlpha, true,
                          [&](Word s, Word d) { return RefAdditive(s, d, c, hasAlpha); });
    }
}

TEST(MemoryImageBlit, AdditiveAlphaZeroPixel)
{
    const Word source = Argb(0, 128, 128, 128);
    const Word dest = Argb(255, 144, 144, 144);
    for (bool hasAlpha : {false, true})
    {
        MemoryImage src(nullptr);
        src.SetBits(&source, 1, 1, false);
        src.mHasAlpha = hasAlpha;
        MemoryImage dst(nullptr);
        dst.SetBits(&dest, 1, 1, false);
        const Rect one(0, 0, 1, 1);
        dst.Blit(&src, 0, 0, &one, &Color::White, 1);
        // With alpha in use, a zero alpha adds nothing. Without it the colour counts in full: 144
        // + 128 = 272, held at 255.
        EXPECT_EQ(dst.GetBits()[0], hasAlpha ? dest : 0xFFFFFFFFu);
    }
}

TEST(MemoryImageBlit, MultiplyWhiteGivesScaledDestination)
{
    const Word source = 0xFFFFFFFF;
    const Word dest = Argb(255, 128, 64, 32);
    MemoryImage src(nullptr);
    src.SetBits(&source, 1, 1, true);
    MemoryImage dst(nullptr);
    dst.SetBits(&dest, 1, 1, true);
    const Rect one(0, 0, 1, 1);
    dst.Blit(&src, 0, 0, &one, &Color::White, 2);
    // White still darkens by one step, since 255 * 128 / 256 truncates to 127. Counting the source
    // alpha first gives 254 * 128 / 256, which is also 127.
    EXPECT_EQ(dst.GetBits()[0], Argb(255, 127, 63, 31));
}

TEST(MemoryImageBlit, MultiplyMatchesFormulas)
{
    std::mt19937 random(5);
    for (int width : {1, 6, 8, 31})
    {
        Scene scene{RandomPixels(random, width * 2, false), RandomPixels(random, width * 2, false), width, 2};
        for (bool hasAlpha : {true, false})
            for (const Color& c : Tints())
                CheckBlit(scene, c, 2, hasAlpha, true,
                          [&](Word s, Word d) { return RefMultiply(s, d, c, hasAlpha); });
    }
}

TEST(MemoryImageBlit, TintedMultiplyNeverBrightens)
{
    std::mt19937 random(6);
    Scene scene{RandomPixels(random, 256, false), RandomPixels(random, 256, false), 64, 4};
    for (bool hasAlpha : {true, false})
    {
        for (const Color& c : Tints())
        {
            CheckBlit(scene, c, 2, hasAlpha, true, [&](Word s, Word d) {
                // The bound is tested on the formula, and CheckBlit then ties the blit to that
                // formula, so together they show that no drawn channel gets brighter.
                const Word out = RefMultiply(s, d, c, hasAlpha);
                for (int shift : {16, 8, 0})
                    EXPECT_LE(Ch(out, shift), Ch(d, shift));
                return out;
            });
        }
    }
}

TEST(MemoryImageBlit, PalettisedSourceDrawsLikeItsPixels)
{
    std::mt19937 random(7);
    // Picking from only twenty colours keeps the source small enough for ConvertToPalette to
    // succeed.
    std::vector<Word> colours = RandomPixels(random, 20, false);
    std::vector<Word> source(12 * 3);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = colours[random() % colours.size()];
    const std::vector<Word> dest = RandomPixels(random, 12 * 3, true);
    for (int mode : {0, 1, 2})
    {
        for (const Color& c : {Color::White, Color(90, 180, 40, 200)})
        {
            MemoryImage plain(nullptr);
            plain.SetBits(source.data(), 12, 3, true);
            MemoryImage palette(nullptr);
            palette.SetBits(source.data(), 12, 3, true);
            ASSERT_TRUE(palette.ConvertToPalette());
            MemoryImage a(nullptr);
            a.SetBits(dest.data(), 12, 3, true);
            MemoryImage b(nullptr);
            b.SetBits(dest.data(), 12, 3, true);
            // A part that starts inside the source checks that palette indices are read from the
            // right column and row.
            const Rect part(2, 1, 9, 2);
            a.Blit(&plain, 1, 0, &part, &c, mode);
            b.Blit(&palette, 1, 0, &part, &c, mode);
            // Drawing must read through the colour table without turning the source back into full
            // pixels.
            EXPECT_NE(palette.mColorTable, nullptr);
            EXPECT_EQ(std::vector<Word>(a.GetBits(), a.GetBits() + 36),
                      std::vector<Word>(b.GetBits(), b.GetBits() + 36));
        }
    }
}

TEST(MemoryImageBlit, UnknownModeAndForeignSource)
{
    const Word pixel = 0xFF102030;
    MemoryImage src(nullptr);
    src.SetBits(&pixel, 1, 1, true);
    MemoryImage dst(nullptr);
    dst.SetBits(&pixel, 1, 1, true);
    const int changes = dst.mChangeCount;
    const Rect one(0, 0, 1, 1);
    // Mode 3 is not drawn: the pixel stays, yet the source is marked as drawn and the destination
    // counts a change.
    dst.Blit(&src, 0, 0, &one, &Color::White, 3);
    EXPECT_TRUE(src.mDrawn);
    EXPECT_EQ(dst.mChangeCount, changes + 1);
    EXPECT_EQ(dst.GetBits()[0], pixel);

    // A plain Image has no pixels to read. The size is set so that the rectangle lies inside it.
    Image foreign;
    foreign.mWidth = 1;
    foreign.mHeight = 1;
    dst.Blit(&foreign, 0, 0, &one, &Color::White, 0);
    EXPECT_TRUE(foreign.mDrawn);
    // Here the blit ends before the change count, unlike the unknown mode above.
    EXPECT_EQ(dst.mChangeCount, changes + 1);
}
