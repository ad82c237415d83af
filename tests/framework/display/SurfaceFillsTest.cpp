// Rectangle fills and lines written straight into surfaces of every layout.
#include "SurfaceFixture.h"

#include "SurfaceFills.h"

#include <set>
#include <utility>

using namespace Tesk;
using DisplayTest::Layout;
using DisplayTest::SurfaceFixture;

namespace
{

class SurfaceFills : public DisplayTest::SurfaceFixture, public ::testing::WithParamInterface<Layout>
{
protected:
    void SetUp() override { SetUpLayout(GetParam()); }

    // The pixels that differ from `background`.
    static std::set<std::pair<int, int>> Changed(DDImage& image, std::uint32_t background)
    {
        std::set<std::pair<int, int>> changed;
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (Rgb(image, x, y) != AsStored(image, background))
                    changed.insert({x, y});
        return changed;
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceFills, ::testing::ValuesIn(DisplayTest::kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SurfaceFills, AnOpaqueWhiteFillStoresTheLayoutsWhite)
{
    auto image = FilledImage(6, 4, 0xFF102030);
    const Rect inner(1, 1, 4, 2);
    image->FillRect(&inner, &Color::White, 0);
    EXPECT_EQ(image->mBits, nullptr);
    // 32-bit white packs one step below each byte's top; 16-bit white fills every mask.
    const std::uint32_t white = GetParam().bits == 32 ? 0xFEFEFEu : (GetParam().is555 ? 0x7FFFu : 0xFFFFu);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(Stored(*image, x, y), inside ? white : Channels(*image).FromArgb(0xFF102030))
                << x << ", " << y;
        }
}

TEST_P(SurfaceFills, AlphaZeroLeavesEveryPixelAndHalfAlphaMeetsHalfway)
{
    auto image = FilledImage(4, 2, 0xFF80C040);
    const Rect top(0, 0, 4, 1);
    const Color clear(255, 0, 255, 0);
    image->FillRect(&top, &clear, 0);
    EXPECT_EQ(Rgb(*image, 2, 0), AsStored(*image, 0xFF80C040));

    const Rect bottom(0, 1, 4, 1);
    const Color half(255, 255, 255, 128);
    image->FillRect(&bottom, &half, 0);
    const std::uint32_t before = AsStored(*image, 0xFF80C040);
    std::uint32_t midway = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        midway |= ((((before >> shift) & 0xFF) + 255) / 2) << shift;
    EXPECT_LE(ChannelDistance(Rgb(*image, 3, 1), midway), Step(GetParam()) + 1)
        << std::hex << Rgb(*image, 3, 1) << " against " << midway;
}

TEST_P(SurfaceFills, AnAdditiveWhiteFillSaturatesAndModeTwoFillsNothing)
{
    auto image = FilledImage(3, 2, 0xFF406080);
    const Rect top(0, 0, 3, 1);
    image->FillRect(&top, &Color::White, 1);
    EXPECT_EQ(Rgb(*image, 1, 0), AsStored(*image, 0xFFFFFFFF));

    const Color dim(0x10, 0x20, 0x30, 255);
    const Rect bottom(0, 1, 3, 1);
    image->FillRect(&bottom, &dim, 1);
    const SurfaceChannels ch = Channels(*image);
    EXPECT_EQ(Stored(*image, 0, 1), ch.FromArgb(0xFF406080) + ch.FromArgb(0xFF102030));

    image->FillRect(&bottom, &Color::White, 2);
    EXPECT_EQ(Stored(*image, 0, 1), ch.FromArgb(0xFF406080) + ch.FromArgb(0xFF102030));
}

TEST_P(SurfaceFills, ASteepLineDrawsOnePixelPerRowBetweenItsEnds)
{
    auto image = FilledImage(24, 24, 0xFF000000);
    const Color red(255, 0, 0, 255);
    image->DrawLine(10, 10, 13, 20, &red, 0);
    const auto changed = Changed(*image, 0xFF000000);
    ASSERT_EQ(changed.size(), 11u);
    std::set<int> rows;
    for (const auto& [x, y] : changed)
    {
        rows.insert(y);
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 13);
    }
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_EQ(*rows.begin(), 10);
    EXPECT_EQ(*rows.rbegin(), 20);
    EXPECT_TRUE(changed.count({10, 10}));
    EXPECT_TRUE(changed.count({13, 20}));
    // The opaque line colour lands within one step of red; nothing else is lit.
    EXPECT_LE(ChannelDistance(Rgb(*image, 13, 20), AsStored(*image, 0xFFFF0000)), Step(GetParam()) + 1);
    EXPECT_EQ(Rgb(*image, 13, 20) & 0xFFFFu, 0u);
}

TEST_P(SurfaceFills, AnAdditiveLineAddsAndAFlatLineIsAFill)
{
    auto image = FilledImage(16, 16, 0xFF102030);
    const Color dim(0x20, 0x20, 0x20, 255);
    image->DrawLine(2, 3, 12, 7, &dim, 1);
    const auto changed = Changed(*image, 0xFF102030);
    EXPECT_EQ(changed.size(), 11u) << "one pixel per column";
    const SurfaceChannels ch = Channels(*image);
    EXPECT_EQ(Stored(*image, 2, 3), ch.FromArgb(0xFF102030) + ch.FromArgb(0xFF202020));

    // Left to right or right to left, a horizontal line covers both ends.
    auto flat = FilledImage(24, 8, 0xFF000000);
    flat->DrawLine(20, 5, 10, 5, &Color::White, 0);
    const auto row = Changed(*flat, 0xFF000000);
    EXPECT_EQ(row.size(), 11u);
    EXPECT_TRUE(row.count({10, 5}));
    EXPECT_TRUE(row.count({20, 5}));
    const std::uint32_t fillWhite =
        GetParam().bits == 32 ? 0xFEFEFEu : (GetParam().is555 ? 0x7FFFu : 0xFFFFu);
    EXPECT_EQ(Stored(*flat, 15, 5), fillWhite) << "drawn as a one-pixel rectangle";
}

TEST_P(SurfaceFills, ADiagonalLineInModeTwoDrawsNothingButFreesTheMemoryCopy)
{
    auto image = FilledImage(8, 8, 0xFF000000);
    ASSERT_NE(image->GetBits(), nullptr);
    image->DrawLine(1, 1, 6, 4, &Color::White, 2);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_TRUE(Changed(*image, 0xFF000000).empty());
}

TEST_P(SurfaceFills, AnAntiAliasedLineSharesEachStepBetweenTwoPixels)
{
    auto image = FilledImage(16, 16, 0xFF000000);
    image->DrawLineAA(1, 2, 13, 6, &Color::White, 0);
    // Along x, each column holds its main pixel and the one below it.
    for (int x = 2; x < 13; ++x)
    {
        int lit = 0;
        int total = 0;
        for (int y = 0; y < 16; ++y)
        {
            const int green = static_cast<int>((Rgb(*image, x, y) >> 8) & 0xFF);
            lit += green > 0 ? 1 : 0;
            total += green;
        }
        EXPECT_GE(lit, 1) << x;
        EXPECT_LE(lit, 2) << x;
        // The two weights add up to white, less what each 5-bit blend rounds away.
        EXPECT_NEAR(total, 255, 4 * Step(GetParam()) + 8) << x;
    }
    EXPECT_GT(Rgb(*image, 1, 2), 0u);
    EXPECT_GT(Rgb(*image, 13, 6), 0u);

    auto added = FilledImage(8, 8, 0xFF000000);
    added->DrawLineAA(1, 1, 6, 4, &Color::White, 1);
    EXPECT_TRUE(Changed(*added, 0xFF000000).empty()) << "the additive anti-aliased line draws nothing";
}

TEST_P(SurfaceFills, AnAntiAliasedLineGivesTheNearerPixelTheLargerWeight)
{
    auto image = FilledImage(16, 16, 0xFF000000);
    image->DrawLineAA(1, 2, 13, 6, &Color::White, 0);
    // A slope of one in three: at x = 2 the line is a third of the way from row 2 to row 3, at
    // x = 3 two thirds, at x = 4 on row 3, at x = 5 a third of the way from row 3 to row 4. The
    // 16-bit blends lose up to three steps of the channel: far less than a swap of the weights.
    struct Weight
    {
        int x, y, weight;
    };
    const Weight weights[] = {{2, 2, 170}, {2, 3, 85},  {3, 2, 85},  {3, 3, 170},
                              {4, 2, 0},   {4, 3, 255}, {5, 3, 170}, {5, 4, 85}};
    for (const Weight& w : weights)
    {
        const int green = static_cast<int>((Rgb(*image, w.x, w.y) >> 8) & 0xFF);
        EXPECT_NEAR(green, 255 * w.weight / 256, 3 * Step(GetParam())) << w.x << ", " << w.y;
    }
}

TEST(SurfaceFillsLayout, AnAntiAliasedLineOnAnUnknownSixteenBitLayoutDrawsNothing)
{
    std::vector<std::uint16_t> pixels(8 * 8, 0x0123);
    const std::vector<int> table(64, 0);
    const SurfaceTarget target = DisplayTest::RawTarget(pixels.data(), 16, 8, table);
    SmoothLine(target, 0, 0, 7, 5, Color::White, 8);
    for (std::uint16_t p : pixels)
        EXPECT_EQ(p, 0x0123);
    // The plain line serves any layout.
    NormalLine(target, 0, 0, 7, 5, Color::White);
    EXPECT_EQ(pixels[0], 0x0EEE) << "white rounds to one step below each channel's top";
}

} // namespace
