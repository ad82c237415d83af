// The strip entry in the rasteriser's own terms: strip order, fans, conversions, the table.

#include "SWTriDrawStrip.h"
#include "SWTriSpanTable.h"
#include "SWTriSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <thread>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kStripSize = 32;
const int kWhite[4] = {255, 255, 255, 255};

// params.destBits points into the canvas's own pixels, so a copied canvas would still draw into
// the first one. Repeated draws add up on the same pixels.
struct Canvas
{
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kStripSize * kStripSize, 0u);
    SWTriStripParams params;

    explicit Canvas(int format = 0x8888, bool vertexColors = true, const int* color = kWhite)
    {
        params.vertexColors = vertexColors;
        params.color = color;
        params.clip = Rect(0, 0, kStripSize, kStripSize);
        params.destBits = pixels.data();
        params.destPitch = kStripSize * 4;
        params.destFormat = format;
    }
    void Draw(const std::vector<TriVertex>& v)
    {
        SWTriDrawStripToBits(v.data(), static_cast<int>(v.size()), params);
    }
};

// Takes the colour before u and v, unlike the record it fills, so untextured tests can leave the
// coordinates out.
TriVertex V(float x, float y, std::uint32_t color = 0xFFFFFFFFu, float u = 0, float v = 0)
{
    return {x, y, u, v, color};
}

// The expected order is 0 1 2, then 1 3 2, then 2 3 4. All five colours differ and partly blend at
// the edges of nothing else, so a wrong vertex shows in the pixels.
TEST(SWTriStrip, FourVerticesAreTwoTrianglesWithTheSecondReversed)
{
    const std::vector<TriVertex> s = {V(1, 1, 0xFF102030u), V(30, 2, 0xFFF0E0D0u), V(2, 29, 0xFF00FF00u),
                                      V(28, 31, 0xFF0000FFu), V(12, 31.5f, 0xFFFF0000u)};
    Canvas strip4, strip5, parts;
    strip4.Draw({s[0], s[1], s[2], s[3]});
    parts.Draw({s[0], s[1], s[2]});
    parts.Draw({s[1], s[3], s[2]});
    EXPECT_EQ(strip4.pixels, parts.pixels);
    strip5.Draw(s);
    parts.Draw({s[2], s[3], s[4]});
    EXPECT_EQ(strip5.pixels, parts.pixels);
}

TEST(SWTriStrip, FewerThanThreeVerticesDrawNothing)
{
    Canvas c;
    c.Draw({V(0, 0), V(30, 0)});
    c.Draw({});
    EXPECT_EQ(c.pixels, std::vector<std::uint32_t>(kStripSize * kStripSize, 0u));
}

// The slanted side runs along x + y = 200, far beyond the clip, so every clip pixel must be
// filled. The rectangle is given as position and size: 3, 4, 20, 10 covers columns 3 to 22 and
// rows 4 to 13.
TEST(SWTriStrip, TriangleOverTheClipFillsItToTheLastColumnAndRow)
{
    Canvas c;
    c.params.clip = Rect(3, 4, 20, 10);
    c.Draw({V(-100, -100), V(300, -100), V(-100, 300)});
    for (int y = 0; y < kStripSize; ++y)
        for (int x = 0; x < kStripSize; ++x)
        {
            const bool inside = x >= 3 && x < 23 && y >= 4 && y < 14;
            EXPECT_EQ(c.pixels[y * kStripSize + x], inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

// The leftmost vertex is at x = 12, past the last clip column 9.
TEST(SWTriStrip, TriangleOutsideTheClipDrawsNothing)
{
    Canvas c;
    c.params.clip = Rect(0, 0, 10, 10);
    c.Draw({V(12, 0), V(30, 0), V(20, 30)});
    EXPECT_EQ(c.pixels, std::vector<std::uint32_t>(kStripSize * kStripSize, 0u));
}

TEST(SWTriStrip, FanTrianglesGetFreshVerticesSoTheTintAppliesOnce)
{
    // Cut by two clip edges into a five-vertex polygon; the modulating 0x888 routines scale the
    // records they are given, so shared records would be tinted more than once.
    const int tint[4] = {200, 128, 255, 64};
    Canvas c(0x888, true, tint);
    c.params.modulated = true;
    c.params.clip = Rect(4, 4, 24, 24);
    c.Draw({V(0, 10, 0xFFC08040u), V(20, 0, 0xFFC08040u), V(31, 31, 0xFFC08040u)});
    // All vertices have one colour, so a single tint leaves exactly one non-zero value. Red 0xC0
    // scaled by 128 is 0x60; a second pass would make it 0x30 in the triangles that share the
    // record.
    std::set<std::uint32_t> values;
    for (std::uint32_t p : c.pixels)
        if (p != 0)
            values.insert(p);
    ASSERT_EQ(values.size(), 1u);
    // Gives the value expected from one tint: a small unclipped triangle with the same colour,
    // sent straight to the dispatcher with fresh vertices.
    Canvas direct(0x888, true, tint);
    SWTriFixedVertex v[3] = {{0, 0, 255 << 16, 0xC0 << 16, 0x80 << 16, 0x40 << 16, 0, 0},
                             {8 << 16, 0, 255 << 16, 0xC0 << 16, 0x80 << 16, 0x40 << 16, 0, 0},
                             {0, 8 << 16, 255 << 16, 0xC0 << 16, 0x80 << 16, 0x40 << 16, 0, 0}};
    SWTriDispatchTriangle(false, false, true, true, v, direct.pixels.data(), kStripSize * 4, nullptr, tint,
                          0x888, false);
    EXPECT_EQ(*values.begin(), direct.pixels[0]);
}

// 0x80FF4000 must split into alpha 128, red 255, green 64 and blue 0, the numbers written out in
// the direct call.
TEST(SWTriStrip, VertexColoursBecomeChannelsShiftedBy16)
{
    Canvas viaEntry;
    viaEntry.Draw({V(0, 0, 0x80FF4000u), V(16, 0, 0x80FF4000u), V(0, 16, 0x80FF4000u)});
    Canvas direct;
    SWTriFixedVertex v[3] = {{0, 0, 128 << 16, 255 << 16, 64 << 16, 0, 0, 0},
                             {16 << 16, 0, 128 << 16, 255 << 16, 64 << 16, 0, 0, 0},
                             {0, 16 << 16, 128 << 16, 255 << 16, 64 << 16, 0, 0, 0}};
    SWTriDispatchTriangle(false, false, true, false, v, direct.pixels.data(), kStripSize * 4, nullptr, kWhite,
                          0x8888, false);
    EXPECT_EQ(viaEntry.pixels, direct.pixels);
    // Without this, two blank canvases would pass as equal.
    EXPECT_NE(direct.pixels[0], 0u);
}

// Texel i holds i + 1 under full alpha, so a pixel tells which texel it came from and texel 0
// still differs from the blank canvas. As in Canvas, the parameters point into the object itself.
struct TexturedStrip : Canvas
{
    std::vector<std::uint32_t> texels;
    SWTriTextureInfo info{};

    TexturedStrip(int width, int height) : Canvas(0x8888, false)
    {
        for (int i = 0; i < width * height; ++i)
            texels.push_back(0xFF000000u | static_cast<std::uint32_t>(i + 1));
        // Taken after the loop, because push_back may move the texels while the vector grows.
        info = {texels.data(), 0, 0, 0, width, width * height, height};
        params.texture = &info;
    }
};

TEST(SWTriStrip, TextureCoordinatesScaleByTheTextureSize)
{
    // u = 0.5 on a texture 3 texels wide is 1.5 texels: column 1 everywhere.
    TexturedStrip t(3, 2);
    t.Draw({V(0, 0, 0, 0.5f, 0.25f), V(8, 0, 0, 0.5f, 0.25f), V(0, 8, 0, 0.5f, 0.25f)});
    // 0.25 of two rows is 0.5, so row 0; column 1 there is texel 1, which holds 2.
    EXPECT_EQ(t.pixels[0], 0xFF000002u);
}

// A position that is not finite drops the whole triangle, while such a texture coordinate counts
// as 0. The finite 0.9 pairs would hit texel 2 + 1 * 3 = 5, so anything drawn by mistake is
// visible.
TEST(SWTriStrip, NonFiniteInputIsSkippedOrZeroed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TexturedStrip skipped(3, 2);
    skipped.Draw({V(0, 0, 0, 0.9f, 0.9f), V(nan, 0, 0, 0.9f, 0.9f), V(0, 8, 0, 0.9f, 0.9f)});
    skipped.Draw({V(0, 0, 0, 0.9f, 0.9f), V(8, inf, 0, 0.9f, 0.9f), V(0, 8, 0, 0.9f, 0.9f)});
    EXPECT_EQ(skipped.pixels, std::vector<std::uint32_t>(kStripSize * kStripSize, 0u));
    TexturedStrip zeroed(3, 2);
    zeroed.Draw({V(0, 0, 0, nan, inf), V(8, 0, 0, nan, inf), V(0, 8, 0, nan, inf)});
    EXPECT_EQ(zeroed.pixels[0], 0xFF000001u); // texel (0, 0)
}

TEST(SWTriStrip, FormatCodesChooseTheGroup)
{
    // 2184 is 0x888 in decimal; codes 0 and 1 share group 0 with 0x8888.
    const int cases[][2] = {{0x8888, 0}, {0, 0}, {1, 0}, {0x888, 1}, {0x565, 2}, {0x555, 3}, {2184, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SWTriFormatGroup(c[0]), c[1]) << c[0];
}

TEST(SWTriTable, FilledOnceFromManyThreadsWithEveryEntry)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { SWTriFillSpanTable(); });
    // All threads are joined before the table is read, so the checks see the finished fill.
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < SWTRI_SPAN_COUNT; ++i)
        EXPECT_NE(gSWTriSpanTable[i], nullptr) << i;
    // Untextured slots without vertex colours are empty routines; the named ARGB members sit
    // where their flags say.
    EXPECT_EQ(gSWTriSpanTable[0], &SWTriSpanEmpty);
    // Group 3 with blended, modulated and bilinear set, but no source of colour.
    EXPECT_EQ(gSWTriSpanTable[96 + 11], &SWTriSpanEmpty);
    EXPECT_EQ(gSWTriSpanTable[12], &SWTriSpanGouraud);
    EXPECT_EQ(gSWTriSpanTable[15], &SWTriSpanGouraudModulated);
    EXPECT_EQ(gSWTriSpanTable[16], &SWTriSpanTextured);
    EXPECT_EQ(gSWTriSpanTable[31], &SWTriSpanTexturedBlendedGouraudModulatedBilinear);
    // Without a texture the blended and bilinear bits choose nothing: 36 is 32 + 4, 45 adds 8 and
    // 1. The pair 70 and 79 shows the same with modulated set.
    EXPECT_EQ(gSWTriSpanTable[36], gSWTriSpanTable[45]);
    EXPECT_EQ(gSWTriSpanTable[70], gSWTriSpanTable[79]);
    // Same flags in the 0x565 and 0x555 groups, which pack pixels differently and need separate
    // routines.
    EXPECT_NE(gSWTriSpanTable[68], gSWTriSpanTable[100]);
}

TEST(SWTriTable, RegisterStoresAtTheIndexOfItsFlags)
{
    SWTriFillSpanTable();
    // The table is global and other tests draw through it, so the entry is kept and put back at
    // the end. The index is group 2 times 32, plus textured 16, vertex colours 4 and bilinear 1.
    const SWTriSpanFunc saved = gSWTriSpanTable[64 + 16 + 4 + 1];
    SWTriRegisterSpanFunc(true, false, true, false, 0x565, true, &SWTriSpanEmpty);
    EXPECT_EQ(gSWTriSpanTable[64 + 16 + 4 + 1], &SWTriSpanEmpty);
    SWTriRegisterSpanFunc(true, false, true, false, 0x565, true, saved);
    EXPECT_EQ(gSWTriSpanTable[64 + 16 + 4 + 1], saved);
}

} // namespace
