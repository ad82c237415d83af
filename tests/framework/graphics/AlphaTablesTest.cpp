// The derived tables of a memory image against their plain per-pixel definitions, and a picture
// made again at another size (its pixel block and tables reused) against a fresh one.
#include "AlphaTables.h"
#include "AlphaRuns.h"
#include "MemoryImage.h"
#include "NativeDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

using namespace Tesk;

namespace
{

// Scales each colour channel by alpha + 1 and divides by 256, keeping alpha itself. Alpha FF
// multiplies by 256 and changes nothing, alpha 0 turns any channel to 0, and alpha 80 turns 255
// into 255 * 129 >> 8 = 128.
std::uint32_t PlainNative(std::uint32_t p)
{
    const std::uint32_t k = (p >> 24) + 1;
    std::uint32_t out = p & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((p >> shift) & 0xFF) * k) >> 8) << shift;
    return out;
}

// The plain run lengths, row by row.
std::vector<std::uint8_t> PlainRuns(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> runs;
    for (int y = 0; y < height; ++y)
    {
        // Each row is cut out and counted alone, so a run never continues from the end of one row
        // into the next.
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
        const std::vector<std::uint8_t> rowRuns =
            TeskTest::AlphaRuns(std::vector<std::uint32_t>(row, row + width));
        runs.insert(runs.end(), rowRuns.begin(), rowRuns.end());
    }
    return runs;
}

// Rows of runs of every length from 1 to past the 255 cap, in all three classes, and noise.
std::vector<std::uint32_t> RunPixels(int width, int height, unsigned seed)
{
    // The seed is fixed by the caller, so a failing picture can be built again exactly.
    std::mt19937 random(seed);
    const std::uint32_t alphas[] = {0x00, 0xFF, 0x80, 0x01, 0xFE};
    std::vector<std::uint32_t> pixels;
    while (pixels.size() < static_cast<std::size_t>(width * height))
    {
        // 00 and FF are the two extreme classes; 80, 01 and FE all fall in the one between.
        // Neighbouring draws may share a class.
        const std::uint32_t alpha = alphas[random() % 5];
        const int length =
            random() % 4 == 0 ? static_cast<int>(random() % 600) + 1 : static_cast<int>(random() % 40) + 1;
        // Alpha stays the same over the run while the colour bits are random.
        for (int i = 0; i < length; ++i)
            pixels.push_back(alpha << 24 | (random() & 0xFFFFFF));
    }
    // The last run may overshoot the picture, so the surplus is cut off.
    pixels.resize(static_cast<std::size_t>(width * height));
    return pixels;
}

// Copies the table, one byte per pixel, into a vector so that whole tables can be compared at
// once.
std::vector<std::uint8_t> Runs(MemoryImage& image)
{
    const std::uint8_t* runs = image.GetRLAlpha();
    return std::vector<std::uint8_t>(runs, runs + image.mWidth * image.mHeight);
}

std::vector<std::uint32_t> Native(MemoryImage& image)
{
    NativeDisplay format;
    const std::uint32_t* native = image.GetNativeAlpha(&format);
    return std::vector<std::uint32_t>(native, native + image.mWidth * image.mHeight);
}

} // namespace

TEST(AlphaTables, EveryColourAndAlphaPremultipliesAsThePlainFormula)
{
    // Red takes all 256 values for each alpha, and so does green in reverse. Blue does too,
    // because multiplying by the odd number 7 modulo 256 only reorders the values.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c)
            pixels.push_back(a << 24 | c << 16 | (255 - c) << 8 | ((c * 7) & 0xFF));
    // Odd counts leave a tail after the groups of four.
    for (const std::size_t count : {pixels.size(), pixels.size() - 3, std::size_t{1}})
    {
        std::vector<std::uint32_t> out(count);
        AlphaTables::Premultiply888(pixels.data(), out.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(out[i], PlainNative(pixels[i])) << std::hex << pixels[i];
    }
}

TEST(AlphaTables, RunLengthsMatchThePlainCountOnRowsOfEveryWidth)
{
    // The widths lie on both sides of 16 and of the 255 cap, and the larger ones leave room for
    // runs longer than the cap.
    for (const int width : {1, 2, 15, 16, 17, 31, 255, 256, 600, 1281})
    {
        const std::vector<std::uint32_t> pixels = RunPixels(width, 7, static_cast<unsigned>(width));
        MemoryImage image(nullptr);
        image.SetBits(pixels.data(), width, 7, true);
        EXPECT_EQ(Runs(image), PlainRuns(pixels, width, 7)) << width;
    }
}

TEST(AlphaTables, TheAlphaScanFindsEachKindWhereverItLies)
{
    // One pixel of a kind among opaque ones, at the start, in a later block and as the last.
    for (const std::size_t count : {std::size_t{1}, std::size_t{2047}, std::size_t{2048}, std::size_t{9000}})
        for (const std::uint32_t odd : {0x00000000u, 0x7F000000u, 0xFF000000u})
            for (const std::size_t at : {std::size_t{0}, count / 2, count - 1})
            {
                std::vector<std::uint32_t> pixels(count, 0xFF102030u);
                // Alpha 00 must raise only the first flag and 7F only the second. FF with another
                // colour must raise neither.
                pixels[at] = odd;
                // Both flags start out true, so the scan has to clear them itself. The last part
                // of the test starts them false, so there it has to set them.
                bool hasTrans = true;
                bool hasAlpha = true;
                AlphaTables::ScanAlpha(pixels.data(), count, hasTrans, hasAlpha);
                EXPECT_EQ(hasTrans, odd == 0x00000000u) << count << " " << at;
                EXPECT_EQ(hasAlpha, odd == 0x7F000000u) << count << " " << at;
            }
    // Both kinds in the first block: the rest, which holds neither, changes nothing.
    std::vector<std::uint32_t> pixels(10000, 0xFF000000u);
    pixels[3] = 0;
    pixels[5] = 0x40000000u;
    bool hasTrans = false;
    bool hasAlpha = false;
    AlphaTables::ScanAlpha(pixels.data(), pixels.size(), hasTrans, hasAlpha);
    EXPECT_TRUE(hasTrans);
    EXPECT_TRUE(hasAlpha);
}

TEST(AlphaTables, APictureMadeAgainAtAnotherSizeHasTheTablesOfAFreshOne)
{
    // Wide, narrower (its block and tables reused), then wider than the first (new ones).
    const int sizes[][2] = {{300, 20}, {120, 30}, {299, 19}, {400, 25}};
    MemoryImage kept(nullptr);
    unsigned seed = 1;
    for (const auto& [width, height] : sizes)
    {
        // The same image is resized each round: 6000 pixels, then 3600, 5681 and 10000, so only
        // the last size exceeds the first.
        kept.Create(width, height);
        const std::uint32_t* blank = kept.GetBits();
        EXPECT_TRUE(std::all_of(blank, blank + width * height, [](std::uint32_t p) { return p == 0; }))
            << "a picture made again starts clear, " << width;
        // One guard word lies directly after the last pixel, and it has to move with the size.
        EXPECT_EQ(blank[width * height], MemoryImage::kGuardWord);
        // A new seed each round gives a different picture, so a table left from the round before
        // would not match.
        const std::vector<std::uint32_t> pixels = RunPixels(width, height, ++seed);
        std::copy(pixels.begin(), pixels.end(), kept.GetBits());
        // The pixels were written straight through the pointer, so the image has to be told before
        // its tables are asked for.
        kept.NotifyBitsChanged();

        MemoryImage fresh(nullptr);
        fresh.SetBits(pixels.data(), width, height, true);
        kept.UpdateAlphaFlags();
        EXPECT_EQ(kept.mHasTrans, fresh.mHasTrans);
        EXPECT_EQ(kept.mHasAlpha, fresh.mHasAlpha);
        EXPECT_EQ(Native(kept), Native(fresh)) << width;
        EXPECT_EQ(Runs(kept), Runs(fresh)) << width;
        // Also held against the plain count, since kept and fresh could agree and both be wrong.
        EXPECT_EQ(Runs(kept), PlainRuns(pixels, width, height)) << width;
        NativeDisplay format;
        const std::uint8_t* keptAdds = kept.GetRLAdditive(&format);
        const std::uint8_t* freshAdds = fresh.GetRLAdditive(&format);
        // There is no plain definition of this table here, so the fresh image is the only
        // reference.
        EXPECT_TRUE(std::equal(keptAdds, keptAdds + width * height, freshAdds)) << width;
    }
}
