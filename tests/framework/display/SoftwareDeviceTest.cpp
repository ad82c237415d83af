// The software 3D device by its pixels: the blit quad, sampling, texture formats, the blend pairs,
// lines, clears and clipping at the target's edges.
#include "DeviceTestKit.h"

#include "DeviceRaster.h"
#include "OnEverySimdLevel.h"

#include <cstring>
#include <iterator>

using namespace DisplayTest;
using Tesk::PixelFormat_A4R4G4B4;
using Tesk::PixelFormat_A8R8G8B8;
using Tesk::PixelFormat_Palette8;
using Tesk::PixelFormat_R5G6B5;

namespace
{

// A texture of three texels by two, listed row by row. All are opaque and their colours stay
// distinct after the low three bits of a channel are dropped: the reds 0x10 and 0x0F become 2 and
// 1. A texel drawn in the wrong place therefore shows in the 16-bit targets as well.
const std::vector<std::uint32_t> kSixTexels = {0xFF102030, 0xFF405060, 0xFF708090,
                                               0xFFA0B0C0, 0xFFD0E0F0, 0xFF0F1F2F};

// Pixel centres lie on whole coordinates, so a quad whose edges end in .5 covers whole pixels.
// From 1.5 to 4.5 and from 2.5 to 4.5 these are columns 2 to 4 and rows 3 and 4, as many pixels as
// the texture has texels, and each centre falls on the centre of one texel.
TEST(SoftwareDevice, AnUnscaledQuadCopiesEachTexelToOnePixelInEveryTargetFormat)
{
    for (int format : {0x888, 0x565, 0x555, 24})
    {
        SCOPED_TRACE(format);
        DeviceKit kit(8, 6, format);
        kit.Clear(0xFF000000);
        Platform::DDSurface* texture = kit.Texture(3, 2, PixelFormat_A8R8G8B8, kSixTexels);
        ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(DrawStrip(kit.mDevice, Quad(1.5f, 2.5f, 4.5f, 4.5f, 0xFFFFFFFF)), D3D_OK);
        // The number of top bits compared in a channel. The 16-bit formats are checked by five
        // bits, which leaves out the sixth green bit of 5-6-5; the 24 and 32-bit ones keep all
        // eight.
        const int bits = format == 0x888 || format == 24 ? 8 : 5;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
                // Pixel (4, 4), the last one covered, takes index (4 - 3) * 3 + 4 - 2 = 5, the
                // last texel. Outside the quad the black of the clear must remain, which also
                // catches a quad drawn one pixel too wide.
                const std::uint32_t want = inside ? kSixTexels[(y - 3) * 3 + x - 2] & 0xFFFFFF : 0;
                const std::uint32_t got = kit.Pixel(x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    EXPECT_EQ((got >> shift & 0xFF) >> (8 - bits), (want >> shift & 0xFF) >> (8 - bits))
                        << x << "," << y;
            }
    }
}

// The blit quad takes a row path of its own, in each of its forms; the same quad as a fan goes
// through the triangles, walked one pixel at a time. Runs of sixteen clear, solid, nearly solid
// and partly clear texels, shifted by four a row so that groups of 8 and 16 pixels fall inside one
// run or across two, and a row length that is no multiple of eight reach every branch of the rows.
// Filtered quads are as wide as a power of two: on other widths the walk's slopes miss the texel
// centres by a unit and mix in neighbours, while the row path samples the centres themselves.
TEST(SoftwareDevice, TheRowPathOfBlitQuadsGivesTheTrianglesPixels)
{
    struct Case
    {
        bool linear;
        std::uint32_t color;
        DWORD source;
        DWORD dest;
    };
    // The pairs cover plain and tinted copies, adding and multiplying by the target. With white a
    // texel keeps its own alpha, so clear and solid runs stay clear and solid; with an alpha of
    // 0x80 or 0xC0 even a solid texel has to be blended.
    const Case cases[] = {{false, 0xFFFFFFFF, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {true, 0xFFFFFFFF, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {false, 0x80FF8040, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {false, 0xFFFFFFFF, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                          {true, 0xC0A0FF60, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                          {false, 0xFF808080, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}};
    // The lambda builds its own device and texture for each case and path, so no state of one draw
    // reaches the next comparison. A failed ASSERT inside it leaves this call of the lambda, not
    // the whole test.
    TeskTest::OnEverySimdLevel([&] {
        for (const Case& c : cases)
        {
            const int texWidth = c.linear ? 32 : 35;
            std::vector<std::uint32_t> texels(static_cast<std::size_t>(texWidth) * 8);
            for (std::size_t i = 0; i < texels.size(); ++i)
            {
                const std::size_t row = i / texWidth;
                // Row 0 has run 0 in columns 0 to 15, run 1 to column 31 and run 2 after that, so
                // alpha 0, 255 and 254. In row 1 the shift of four and the added row number give
                // run 1 in columns 0 to 11, run 2 to column 27 and then run 3, whose alpha changes
                // with each texel.
                const std::size_t run = (i % texWidth + row * 4) / 16 + row;
                const std::uint32_t kinds[4] = {0, 255, 254, static_cast<std::uint32_t>((i * 37) % 256)};
                const std::uint32_t alpha = kinds[run % 4];
                // The product is cut to 32 bits and shifted down by eight, so its top 24 bits
                // become the colour and the alpha byte stays free for the value chosen above.
                // Clear texels carry a colour too, which would show if they were drawn.
                texels[i] = alpha << 24 | static_cast<std::uint32_t>(i * 2654435761u) >> 8;
            }
            // The rows in their AVX-512 and AVX2 forms, then the triangles.
            std::vector<std::uint32_t> frames[2];
            for (int path = 0; path < 2; ++path)
            {
                // The target is larger than the quad: 35 texels land on columns 4 to 38 and the
                // eight rows on 5 to 12. The rest must keep the clear colour in both frames, so a
                // row that starts early or runs on too long makes them differ.
                DeviceKit kit(44, 16);
                kit.Clear(0xFF336699);
                kit.Blend(c.source, c.dest);
                ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
                ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER,
                                                            c.linear ? D3DTFG_LINEAR : D3DTFG_POINT),
                          D3D_OK);
                ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(texWidth, 8, PixelFormat_A8R8G8B8, texels)),
                          D3D_OK);
                std::vector<D3DTLVERTEX> quad =
                    Quad(3.5f, 4.5f, 3.5f + static_cast<float>(texWidth), 12.5f, c.color);
                const bool fan = path == 1;
                if (fan)
                    std::swap(quad[2], quad[3]); // top-left, bottom-left, bottom-right, top-right: a fan
                ASSERT_EQ(DrawStrip(kit.mDevice, quad, fan ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLESTRIP),
                          D3D_OK);
                frames[path] = kit.Frame();
            }
            EXPECT_EQ(frames[0], frames[1]) << "linear " << c.linear << " colour " << std::hex << c.color;
        }
    });
}

// A texture drawn unscaled again and again in one colour has its texels premultiplied for that colour
// once they pay: the quad road's frames stay the triangles' through the draws before and after, when
// the alpha modulation changes (texels premultiplied without it differ), and when the texture is
// written between draws.
TEST(SoftwareDevice, BlitQuadsDrawnOftenInOneColourGiveTheTrianglesPixels)
{
    // Runs of five texels take their alpha from the four kinds in turn, and the seed moves both
    // the order and the colours. With seed 0 the first five texels are clear and the next five
    // solid; with seed 7 the first five have changing alphas and the next five are clear. Pixels
    // still drawn from the first set after the rewrite cannot pass for the second.
    auto texelsOf = [](std::uint32_t seed) {
        std::vector<std::uint32_t> texels(35 * 8);
        for (std::size_t i = 0; i < texels.size(); ++i)
        {
            const std::uint32_t kinds[4] = {0, 255, 1, static_cast<std::uint32_t>((i * 37 + seed) % 256)};
            texels[i] =
                kinds[(i / 5 + seed) % 4] << 24 | static_cast<std::uint32_t>(i * 2654435761u + seed) >> 8;
        }
        return texels;
    };
    const std::vector<std::uint32_t> first = texelsOf(0);
    const std::vector<std::uint32_t> second = texelsOf(7);
    TeskTest::OnEverySimdLevel([&] {
        for (DWORD dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
        {
            std::vector<std::vector<std::uint32_t>> frames[2];
            for (int path = 0; path < 2; ++path)
            {
                // One device and one texture serve all eighteen draws of a path. Whatever is kept
                // for a texture between draws has to survive from one to the next here, so
                // building the kit inside the draw loop would defeat the test.
                DeviceKit kit(44, 16);
                kit.Blend(D3DBLEND_SRCALPHA, dest);
                Platform::DDSurface* texture = kit.Texture(35, 8, PixelFormat_A8R8G8B8, first);
                ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
                // The draws come in three stretches of six: 0 to 5 with the alpha modulated, 6 to
                // 11 with the texture's alpha alone, and 12 to 17 the same after new texels are
                // written. Each stretch repeats its draw often enough to compare the frames before
                // and after texels are kept.
                for (int draw = 0; draw < 18; ++draw)
                {
                    if (draw == 12)
                    {
                        DDSURFACEDESC2 locked{};
                        ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
                        // The rows are copied one at a time because the surface's pitch may be
                        // larger than the 140 bytes of 35 texels.
                        for (int y = 0; y < 8; ++y)
                            std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch,
                                        second.data() + y * 35, 35 * 4);
                        texture->Unlock(nullptr);
                    }
                    // Under MODULATE the colour's alpha of 0xB0 scales the texel's, so a solid
                    // texel is blended; under SELECTARG1 it stays solid. Texels premultiplied for
                    // the first setting would give wrong pixels from draw 6 on, although the
                    // colour has not changed.
                    ASSERT_EQ(kit.mDevice->SetTextureStageState(
                                  0, D3DTSS_ALPHAOP, draw < 6 ? D3DTOP_MODULATE : D3DTOP_SELECTARG1),
                              D3D_OK);
                    // Clearing before each draw makes a frame show that draw alone. Without it the
                    // additive pair would pile up towards white and hide differences between later
                    // draws.
                    kit.Clear(0xFF336699);
                    std::vector<D3DTLVERTEX> quad = Quad(3.5f, 4.5f, 38.5f, 12.5f, 0xB0D7A0F0);
                    const bool fan = path == 1;
                    if (fan)
                        std::swap(quad[2], quad[3]);
                    ASSERT_EQ(DrawStrip(kit.mDevice, quad, fan ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLESTRIP),
                              D3D_OK);
                    frames[path].push_back(kit.Frame());
                }
            }
            for (std::size_t draw = 0; draw < frames[1].size(); ++draw)
                EXPECT_EQ(frames[0][draw], frames[1][draw]) << "blend " << dest << " draw " << draw;
        }
    });
}

// A small texture turned and magnified over many more pixels than it has texels is blended from
// texels premultiplied for the draw's colour once: in every form of the spans, at every SIMD level,
// the pixels are the one-pixel walk's. Colours that differ by corner, filtering and textures of
// other formats are drawn too, and must come out the same.
TEST(SoftwareDevice, MagnifiedTexturesGiveTheOnePixelWalksPixels)
{
    // The first colour goes to all corners but the bottom right one, which takes the second; two
    // equal colours thus make a flat draw and two different ones a gradient. When modulate is
    // false the texture's alpha is used without the colour's.
    struct Case
    {
        bool linear;
        bool modulate;
        DWORD dest;
        std::uint32_t colors[2];
        int format;
    };
    // The first five cases are flat and unfiltered, in both blend pairs and with 8-bit and 4-bit
    // channels. The sixth has a corner of another colour, for which no single premultiplied texel
    // could serve, and the last one is filtered.
    const Case cases[] = {
        {false, true, D3DBLEND_INVSRCALPHA, {0x46C8C8C8, 0x46C8C8C8}, PixelFormat_A8R8G8B8},
        {false, false, D3DBLEND_INVSRCALPHA, {0xFFFFFFFF, 0xFFFFFFFF}, PixelFormat_A8R8G8B8},
        {false, true, D3DBLEND_ONE, {0xB0FF8040, 0xB0FF8040}, PixelFormat_A8R8G8B8},
        {false, false, D3DBLEND_ONE, {0x80FFFFFF, 0x80FFFFFF}, PixelFormat_A4R4G4B4},
        {false, true, D3DBLEND_INVSRCALPHA, {0xC0FF8040, 0xC0FF8040}, PixelFormat_A4R4G4B4},
        {false, true, D3DBLEND_INVSRCALPHA, {0xFFFFFFFF, 0x40FF0080}, PixelFormat_A8R8G8B8},
        {true, true, D3DBLEND_INVSRCALPHA, {0x46C8C8C8, 0x46C8C8C8}, PixelFormat_A8R8G8B8},
    };
    std::vector<std::uint32_t> texels(30);
    for (std::size_t i = 0; i < texels.size(); ++i)
    {
        // The alpha kind follows the texel index modulo four. As a row has six texels, the kinds
        // move by two from one row to the next, so clear, solid, changing and nearly clear texels
        // meet one another in both directions.
        const std::uint32_t kinds[4] = {0, 255, static_cast<std::uint32_t>(i * 41 % 256), 1};
        texels[i] = kinds[i % 4] << 24 | static_cast<std::uint32_t>(i * 2654435761u) >> 8;
    }
    TeskTest::OnEverySimdLevel([&] {
        for (const Case& c : cases)
        {
            std::vector<std::uint32_t> frames[2];
            for (int path = 0; path < 2; ++path)
            {
                // The target has 1920 pixels against the 30 texels of the texture, 64 for each, so
                // a texel covers a block of several pixels and the spans read it many times over.
                DeviceKit kit(48, 40);
                kit.Clear(0xFF336699);
                kit.Blend(D3DBLEND_SRCALPHA, c.dest);
                ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                                            c.modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1),
                          D3D_OK);
                ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER,
                                                            c.linear ? D3DTFG_LINEAR : D3DTFG_POINT),
                          D3D_OK);
                ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(6, 5, c.format, texels)), D3D_OK);
                // Turned a little and reaching past the target's left and top edges.
                const std::vector<D3DTLVERTEX> triangles = {
                    {-3.3f, 2.1f, 0, 1, c.colors[0], 0, 0, 0},  {40.7f, -4.2f, 0, 1, c.colors[0], 0, 1, 0},
                    {46.2f, 37.9f, 0, 1, c.colors[1], 0, 1, 1}, {-3.3f, 2.1f, 0, 1, c.colors[0], 0, 0, 0},
                    {46.2f, 37.9f, 0, 1, c.colors[1], 0, 1, 1}, {2.6f, 41.4f, 0, 1, c.colors[0], 0, 0, 1}};
                ASSERT_EQ(DrawStrip(kit.mDevice, triangles, D3DPT_TRIANGLELIST), D3D_OK);
                frames[path] = kit.Frame();
            }
            EXPECT_EQ(frames[0], frames[1])
                << "linear " << c.linear << " colour " << std::hex << c.colors[0] << " format " << c.format;
        }
    });
}

// A texture drawn magnified is premultiplied for the draw's colour and alpha modulation, and kept for
// its next draws: the same draw again, one in another colour, one with the other modulation, and one
// after the texels change each give the one-pixel walk's pixels.
TEST(SoftwareDevice, MagnifiedDrawsOneAfterAnotherGiveTheOnePixelWalksPixels)
{
    // One draw in a sequence on the same device. The texels are replaced before the draw when
    // changeTexels is set, and the new ones stay for the steps that follow.
    struct Step
    {
        std::uint32_t color;
        bool modulate;
        bool changeTexels;
    };
    // From one step to the next at most one thing changes: nothing, the colour, the modulation,
    // then the texels. The last step repeats the colour and modulation before it, so stale texels
    // there can come only from missing the write to the texture.
    const Step steps[] = {{0x46C8C8C8, true, false},
                          {0x46C8C8C8, true, false},
                          {0x90C8A080, true, false},
                          {0x90C8A080, false, false},
                          {0x90C8A080, false, true}};
    // Two sets of thirty texels. Their alphas are multiples of 60 up to 240, so none is fully
    // solid and each fifth texel is clear. Texel 0 has alpha 0 in the first set and 3 * 60 = 180
    // in the second, and the colours differ as well.
    std::vector<std::uint32_t> texels[2];
    for (int k = 0; k < 2; ++k)
        for (std::uint32_t i = 0; i < 30; ++i)
            texels[k].push_back(((i * 7 + k * 3) % 5 * 60) << 24 | (i * 2654435761u + k * 0x9E3779B9u) >> 8);
    // Each level's forms give the plain draws' pixels (DeviceWideSpansTest): here the levels give
    // one another's through the device's own choice of texels.
    const std::vector<Platform::SimdLevel> levels = Platform::RunSimdLevels();
    // Indexed by level and then by step, so a whole sequence can be compared with that of another
    // level in one go.
    std::vector<std::vector<std::vector<std::uint32_t>>> frames(levels.size());
    for (std::size_t level = 0; level < levels.size(); ++level)
    {
        Platform::LimitSimdLevel(levels[level]);
        {
            // The kit is made after the level is limited and destroyed at the end of this block,
            // before the next limit is set. No device is therefore used under two levels.
            DeviceKit kit(48, 40);
            kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            Platform::DDSurface* texture = kit.Texture(6, 5, PixelFormat_A8R8G8B8, texels[0]);
            ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
            // The steps share the kit and the texture, so each draw meets what the earlier ones
            // left behind. Their order is part of the test.
            for (std::size_t k = 0; k < std::size(steps); ++k)
            {
                const Step& step = steps[k];
                if (step.changeTexels)
                {
                    DDSURFACEDESC2 locked{};
                    ASSERT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
                    for (int y = 0; y < 5; ++y)
                        std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch,
                                    texels[1].data() + y * 6, 6 * sizeof(std::uint32_t));
                    ASSERT_EQ(texture->Unlock(nullptr), D3D_OK);
                }
                ASSERT_EQ(kit.mDevice->SetTextureStageState(
                              0, D3DTSS_ALPHAOP, step.modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1),
                          D3D_OK);
                kit.Clear(0xFF336699);
                const std::uint32_t c = step.color;
                const std::vector<D3DTLVERTEX> triangles = {
                    {-3.3f, 2.1f, 0, 1, c, 0, 0, 0},  {40.7f, -4.2f, 0, 1, c, 0, 1, 0},
                    {46.2f, 37.9f, 0, 1, c, 0, 1, 1}, {-3.3f, 2.1f, 0, 1, c, 0, 0, 0},
                    {46.2f, 37.9f, 0, 1, c, 0, 1, 1}, {2.6f, 41.4f, 0, 1, c, 0, 0, 1}};
                ASSERT_EQ(DrawStrip(kit.mDevice, triangles, D3DPT_TRIANGLELIST), D3D_OK);
                frames[level].push_back(kit.Frame());
            }
        }
    }
    // The limit outlives the loop, whose last level would otherwise stay in force for the tests
    // that run after this one.
    Platform::LimitSimdLevel(Platform::SimdLevel::Avx512);
    // The first level is the reference and is not compared with itself. On a machine that offers a
    // single level the loop has nothing to compare.
    for (std::size_t level = 1; level < levels.size(); ++level)
        EXPECT_EQ(frames[level], frames[0]) << "level " << Platform::SimdLevelName(levels[level]);
}

// A filled rectangle takes a row path of its own; the same quad as a fan goes through the
// triangles. A translucent colour shows a pixel drawn twice or missed along the diagonal; the
// last quads reach past the target's edges.
TEST(SoftwareDevice, TheRowPathOfFilledQuadsGivesTheTrianglesPixels)
{
    struct Case
    {
        std::uint32_t color;
        DWORD source;
        DWORD dest;
    };
    // The colours include a solid one, a half clear one and one with alpha 0, which must leave the
    // target as it was. The pairs that do not read the source alpha get colours with a low or
    // middling alpha, so a path that used it by mistake would give another result.
    const Case cases[] = {{0xFF000000, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {0x80FF8040, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {0x00FF8040, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {0xC0A0FF60, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                          {0x40102030, D3DBLEND_ONE, D3DBLEND_ONE},
                          {0xFF808080, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                          {0x7F123456, D3DBLEND_ONE, D3DBLEND_ZERO}};
    // The first rectangle lies inside the 44 by 16 target, covering columns 4 to 40 and rows 5 to
    // 12. The second covers the target exactly, from pixel 0 to 43 and 0 to 15. The third runs
    // past the left, right and bottom edges, so both paths have to cut it to columns 0 to 43 and
    // rows 10 to 15.
    const float rects[][4] = {
        {3.5f, 4.5f, 40.5f, 12.5f}, {-0.5f, -0.5f, 43.5f, 15.5f}, {-6.5f, 9.5f, 50.5f, 30.5f}};
    for (int format : {0x888, 0x565, 0x555, 24})
        for (const Case& c : cases)
            for (const auto& r : rects)
            {
                std::vector<std::uint32_t> frames[2];
                for (int fan = 0; fan < 2; ++fan)
                {
                    DeviceKit kit(44, 16, format);
                    kit.Clear(0xFF336699);
                    kit.Blend(c.source, c.dest);
                    // With no texture set the colour of the vertices alone fills the quad.
                    ASSERT_EQ(kit.mDevice->SetTexture(0, nullptr), D3D_OK);
                    std::vector<D3DTLVERTEX> quad = Quad(r[0], r[1], r[2], r[3], c.color);
                    if (fan != 0)
                        std::swap(quad[2], quad[3]);
                    ASSERT_EQ(
                        DrawStrip(kit.mDevice, quad, fan != 0 ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLESTRIP),
                        D3D_OK);
                    // Both frames come from the same format and so lose the same precision on
                    // reading. They can be compared exactly, without working out what a 5-bit
                    // channel should hold.
                    frames[fan] = kit.Frame();
                }
                EXPECT_EQ(frames[0], frames[1])
                    << "format " << format << " colour " << std::hex << c.color << " left " << r[0];
            }
}

// Checks the blend arithmetic against values worked out by hand, where the path tests compare two
// ways of drawing and would miss a mistake common to both.
TEST(SoftwareDevice, BlendPairsByPixel)
{
    struct Case
    {
        DWORD source;
        DWORD dest;
        std::uint32_t below;
        std::uint32_t color;
        std::uint32_t want;
    };
    // In the first case red is 255 * 128 / 255 = 0x80 and the blue below keeps 255 * 127 / 255 =
    // 0x7F. In the second 128 * 128 / 255 gives 64, and with the 64 below it 0x80. In the
    // DESTCOLOR case green is 0x80 * 0xFF / 255 = 0x80 and red 0x80 * 0x40 / 255 = 0x20.
    const Case cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0x80007F},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0x80808080, 0x808080},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFF0F0F0, 0xFF808080, 0xFFFFFF}, // saturates
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFFC01040, 0x00802010, 0xFF3050},      // alpha plays no part
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF808080, 0xFF40FF20, 0x208010},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF123456, 0x00FFFFFF, 0x123456},
    };
    // A 24-bit target blends what its three bytes hold.
    for (int format : {0x888, 24})
        for (const Case& c : cases)
        {
            DeviceKit kit(4, 4, format);
            kit.Clear(c.below);
            kit.Blend(c.source, c.dest);
            // The quad ends at 2.5 and so covers rows 0 to 2, leaving row 3 to show the
            // background. The two pixels checked inside it lie on either side of its diagonal, so
            // each half of the quad is looked at.
            ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 3.5f, 2.5f, c.color)), D3D_OK);
            EXPECT_EQ(kit.Pixel(1, 1), c.want) << format << std::hex << " " << c.below << " " << c.color;
            EXPECT_EQ(kit.Pixel(3, 2), c.want);
            EXPECT_EQ(kit.Pixel(3, 3), c.below & 0xFFFFFF) << "below the quad";
        }
}

// The known factors in the reverse order form a pair the device does not draw. The draw call
// reports this, and the target keeps its black.
TEST(SoftwareDevice, ABlendPairOutsideTheDisplaysSetIsRefusedAndDrawsNothing)
{
    DeviceKit kit(4, 4);
    kit.Clear(0xFF000000);
    kit.Blend(D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA);
    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)), DDERR_UNSUPPORTED);
    EXPECT_EQ(kit.Pixel(1, 1), 0u);
    // Turning the depth test on is refused by the state call itself, without waiting for a draw.
    EXPECT_EQ(kit.mDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 1), DDERR_UNSUPPORTED);
}

TEST(SoftwareDevice, BilinearSamplingMixesNeighboursAndClampsAtTheEdges)
{
    DeviceKit kit(8, 1);
    kit.Clear(0xFF000000);
    ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR), D3D_OK);
    ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(2, 1, PixelFormat_A8R8G8B8, {0xFF000000, 0xFFFF8040})),
              D3D_OK);
    // Four pixels per texel: pixel centres at texel positions 0.125, 0.375, ..., 1.875.
    ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF)), D3D_OK);
    // Left of the first centre and right of the last, the edge texel alone; between them, eighths.
    // The walk steps the coordinate in 16.16, so a weight may come out one 256th short.
    const std::uint32_t want[8] = {0, 0, 0x1F1008, 0x5F3018, 0x9F5028, 0xDF7038, 0xFF8040, 0xFF8040};
    // Pixel 2 lies at 0.625, an eighth past the first texel's centre at 0.5, so red is 255 / 8 =
    // 0x1F and green 128 / 8 = 0x10. A weight that is one 256th short moves a channel by about
    // one, and rounding may add to that, hence the tolerance of two.
    for (int x = 0; x < 8; ++x)
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>(kit.Pixel(x, 0) >> shift & 0xFF),
                        static_cast<int>(want[x] >> shift & 0xFF), 2)
                << x;
}

// The quad runs from u = -1 to 3 over eight pixels, half a texture width for each. A wrapping
// device would give texel 1 at u = -0.25 and texel 0 at 1.25; clamping gives the near edge in both
// places.
TEST(SoftwareDevice, CoordinatesBeyondTheTextureTakeItsEdge)
{
    DeviceKit kit(8, 1);
    kit.Clear(0xFF000000);
    ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(2, 1, PixelFormat_A8R8G8B8, {0xFF111111, 0xFF222222})),
              D3D_OK);
    ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF, -1.0f, 0.0f, 3.0f, 1.0f)),
              D3D_OK);
    // Pixel centres at u = -0.75, -0.25, 0.25, 0.75, ...: from 0.75 on, texel 1.
    EXPECT_EQ(kit.Frame(), (std::vector<std::uint32_t>{0x111111, 0x111111, 0x111111, 0x222222, 0x222222,
                                                       0x222222, 0x222222, 0x222222}));
}

TEST(SoftwareDevice, EachTextureFormatIsSampledWithItsAlpha)
{
    struct Case
    {
        int format;
        std::uint32_t texel;
        std::uint32_t want; // over white with source alpha
    };
    // Over white, red stays full and the other channels keep 255 less the alpha: 255 - 128 = 0x7F
    // for the first case and 255 - 0x88 = 0x77 for the second. The 5-6-5 texel has no alpha to
    // keep, so the 0 given here must not make it clear.
    const Case cases[] = {
        {PixelFormat_A8R8G8B8, 0x80FF0000, 0xFF7F7F},
        {PixelFormat_A4R4G4B4, 0x88FF0000, 0xFF7777}, // alpha nibble 8 widens to 0x88
        {PixelFormat_R5G6B5, 0x00FF0000, 0xFF0000},   // opaque whatever the pixel's alpha
    };
    for (const Case& c : cases)
    {
        DeviceKit kit(2, 2);
        kit.Clear(0xFFFFFFFF);
        kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(1, 1, c.format, {c.texel})), D3D_OK);
        ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF)), D3D_OK);
        EXPECT_EQ(kit.Pixel(1, 1), c.want) << c.format;
    }
}

// The texture stores indices, and the draw looks up both colour and alpha, the alpha being the
// fourth byte of an entry. Index 7 is green at 0x80, which over black gives 0x008000; had the
// alpha been ignored the pixel would be full green.
TEST(SoftwareDevice, PaletteTexturesTakeColourAndAlphaFromThePalette)
{
    DeviceKit kit(2, 1);
    kit.Clear(0xFF000000);
    kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    PALETTEENTRY entries[256] = {};
    entries[3] = PALETTEENTRY{0xFF, 0x00, 0x00, 0xFF};
    entries[7] = PALETTEENTRY{0x00, 0xFF, 0x00, 0x80};
    Platform::DDPalette* palette = nullptr;
    ASSERT_EQ(
        kit.mDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette, nullptr),
        DD_OK);
    Platform::DDSurface* texture = kit.Texture(2, 1, PixelFormat_Palette8, {}, {3, 7});
    ASSERT_EQ(texture->SetPalette(palette), DD_OK);
    // The texture holds the palette from here on, so the test gives up its own reference and later
    // reaches the palette through the texture.
    palette->Release();
    ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF)), D3D_OK);
    EXPECT_EQ(kit.Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(kit.Pixel(1, 0), 0x008000u);

    // New colours reach the next draw.
    entries[3] = PALETTEENTRY{0x00, 0x00, 0xFF, 0xFF};
    // The entries change while the texture stays set on the device, with no second SetTexture. The
    // next draw must read the palette again rather than colours looked up earlier; the new entry
    // is opaque, so the red below needs no clear.
    ASSERT_EQ(texture->Palette()->SetEntries(0, 0, 256, entries), DD_OK);
    ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF)), D3D_OK);
    EXPECT_EQ(kit.Pixel(0, 0), 0x0000FFu);
}

// A line from 1 to 5 covers pixels 1 to 4. Leaving out the end lets the next segment of a strip
// start there without drawing that pixel twice, which would show with a blended colour. The rows
// above and below must stay black, as the line is one pixel thick.
TEST(SoftwareDevice, ALineStripLeavesOutEachSegmentsLastPixel)
{
    DeviceKit kit(8, 3);
    kit.Clear(0xFF000000);
    const std::vector<D3DTLVERTEX> line = {{1, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                           {5, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
    ASSERT_EQ(DrawStrip(kit.mDevice, line, D3DPT_LINESTRIP), D3D_OK);
    std::vector<std::uint32_t> row;
    for (int x = 0; x < 8; ++x)
        row.push_back(kit.Pixel(x, 1));
    EXPECT_EQ(row, (std::vector<std::uint32_t>{0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0}));
    EXPECT_EQ(kit.Pixel(2, 0), 0u);
    EXPECT_EQ(kit.Pixel(2, 2), 0u);
}

TEST(SoftwareDevice, OneColourLinesBlendAsFilledQuadsOfThatColour)
{
    // Sixty-four different opaque colours, one for each column, so a blend is checked against many
    // values of the target in a single line.
    std::vector<std::uint32_t> below;
    for (int i = 0; i < 64; ++i)
        below.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x3B1F07 + 0x0A1420) % 0x1000000u);
    const DWORD pairs[][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                              {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                              {D3DBLEND_ONE, D3DBLEND_ONE},
                              {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                              {D3DBLEND_ONE, D3DBLEND_ZERO}};
    // Each row a line of one colour and below it a quad one pixel high of the same colour, both
    // over the same pixels.
    auto frame = [&](bool lines) {
        // The lambda returns a frame, so it uses EXPECT throughout: ASSERT may stand only in a
        // function that returns nothing.
        DeviceKit kit(64, 12);
        kit.Clear(0xFF000000);
        EXPECT_EQ(kit.mDevice->SetTexture(0, kit.Texture(64, 1, PixelFormat_A8R8G8B8, below)), D3D_OK);
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, y - 0.5f, 63.5f, y + 0.5f, 0xFFFFFFFF)), D3D_OK);
        // The texture has done its work once the background is painted. Left in place, it would
        // also colour the lines and quads under test.
        EXPECT_EQ(kit.mDevice->SetTexture(0, nullptr), D3D_OK);
        int y = 0;
        for (const auto& pair : pairs)
        {
            kit.Blend(pair[0], pair[1]);
            // The alphas are 0, 1, 0x28, 0xFE and 0xFF: both ends, their neighbours and one
            // between, where rounding or a shortcut for clear and solid colours would part the two
            // paths.
            for (std::uint32_t color : {0x00C08040u, 0x01FF7F00u, 0x28969CB4u, 0xFE10E0F0u, 0xFF204060u})
            {
                // Five pairs with five colours make 25 draws on twelve rows, so rows are used
                // again: draws 0, 12 and 24 all fall on row 0. Later blends start from the results
                // of earlier ones, and an early difference stays in play.
                const float row = static_cast<float>(y++ % 12);
                if (lines)
                {
                    // The first segment stops short of its end, pixel 63, which the quad does
                    // cover. The half-pixel second segment starts there and draws it, so both ways
                    // fill columns 0 to 63.
                    const std::vector<D3DTLVERTEX> line = {{0, row, 0, 1, color, 0, 0, 0},
                                                           {63, row, 0, 1, color, 0, 0, 0},
                                                           {63.5f, row, 0, 1, color, 0, 0, 0}};
                    EXPECT_EQ(DrawStrip(kit.mDevice, line, D3DPT_LINESTRIP), D3D_OK);
                }
                else
                    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, row - 0.5f, 63.5f, row + 0.5f, color)),
                              D3D_OK);
            }
        }
        return kit.Frame();
    };
    TeskTest::OnEverySimdLevel([&] { EXPECT_EQ(frame(true), frame(false)); });
}

// The viewport starts at (1, 2) and is three wide and two high, so the second clear may change
// columns 1 to 3 and rows 2 and 3. The black of the first clear, made with the full viewport, has
// to remain around it.
TEST(SoftwareDevice, ClearFillsTheViewportOnly)
{
    DeviceKit kit(6, 6);
    kit.Clear(0xFF000000);
    const D3DVIEWPORT7 viewport{1, 2, 3, 2, 0.0f, 1.0f};
    ASSERT_EQ(kit.mDevice->SetViewport(&viewport), D3D_OK);
    kit.Clear(0xFF00FF00);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(kit.Pixel(x, y), x >= 1 && x < 4 && y >= 2 && y < 4 ? 0x00FF00u : 0u) << x << "," << y;
    // From 4 with a size of 3 this viewport would end at 7 in a target of 6, so it is refused
    // rather than cut to fit.
    const D3DVIEWPORT7 outside{4, 4, 3, 3, 0.0f, 1.0f};
    EXPECT_EQ(kit.mDevice->SetViewport(&outside), DDERR_INVALIDPARAMS);
}

// The corners lie thousands of pixels outside a target of five by four, so the spans have to be
// cut on all sides before anything is written. No clear comes first: the triangle must reach each
// pixel by itself.
TEST(SoftwareDevice, TrianglesReachingFarBeyondTheTargetWriteOnlyInsideIt)
{
    for (int format : {0x888, 0x565})
    {
        DeviceKit kit(5, 4, format);
        const std::vector<D3DTLVERTEX> big = {{-1e4f, -1e4f, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                              {1e4f, -10.0f, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                              {-10.0f, 1e4f, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
        ASSERT_EQ(DrawStrip(kit.mDevice, big, D3DPT_TRIANGLELIST), D3D_OK);
        const int rowBytes = 5 * (format == 0x888 ? 4 : 2);
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(kit.Pixel(x, y), 0xFFFFFFu) << format << " at " << x << "," << y;
            // The padding beyond each row stays untouched.
            const std::uint8_t* row = kit.mTarget->Pixels() + y * kit.mTarget->Pitch();
            // A row of five pixels takes 20 bytes in 32-bit and 10 in 16-bit; the bytes from there
            // to the pitch belong to no pixel. A span written one pixel too far would land here
            // without showing in the frame.
            for (int b = rowBytes; b < kit.mTarget->Pitch(); ++b)
                EXPECT_EQ(row[b], 0) << y;
        }
    }
}

// Marking the target unseen lets draws and clears report success while its pixels stay as they
// were. The checks go through a textured quad, a fan, a line and a clear, then an error case, and
// then drawing in the normal way again.
TEST(SoftwareDevice, AnUnseenTargetKeepsItsPixelsThroughEveryDrawAndFailsAsASeenOne)
{
    DeviceKit kit(6, 4);
    kit.Clear(0xFF102030);
    const std::vector<std::uint32_t> before = kit.Frame();
    const std::vector<D3DTLVERTEX> line = {{0, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                           {5, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0}};
    kit.mTarget->SetPixelsUnseen(true);
    ASSERT_EQ(kit.mDevice->SetTexture(0, kit.Texture(3, 2, PixelFormat_A8R8G8B8, kSixTexels)), D3D_OK);
    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFF)), D3D_OK);
    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(0.5f, 0.5f, 4.5f, 2.5f, 0x80FFFFFF), D3DPT_TRIANGLEFAN), D3D_OK);
    EXPECT_EQ(DrawStrip(kit.mDevice, line, D3DPT_LINESTRIP), D3D_OK);
    kit.Clear(0xFF00FF00);
    EXPECT_EQ(kit.Frame(), before);

    DDSURFACEDESC2 desc{};
    // An unseen target still refuses a draw while it is locked. Callers therefore get the same
    // result code whether or not the pixels are written.
    ASSERT_EQ(kit.mTarget->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)), DDERR_SURFACEBUSY);
    kit.mTarget->Unlock(nullptr);

    kit.mTarget->SetPixelsUnseen(false);
    // The texture set while the target was unseen is still in force, so that state was kept. Its 3
    // by 2 texels are stretched to 6 by 4 pixels, and pixel (0, 0) falls a quarter into the first
    // texel.
    ASSERT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFF)), D3D_OK);
    EXPECT_NE(kit.Frame(), before);
    EXPECT_EQ(kit.Pixel(0, 0), kSixTexels[0] & 0xFFFFFF);
}

TEST(SoftwareDevice, ALockedTargetFailsTheDraw)
{
    DeviceKit kit(4, 4);
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(kit.mTarget->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(DrawStrip(kit.mDevice, Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)), DDERR_SURFACEBUSY);
    kit.mTarget->Unlock(nullptr);
    // The target is unlocked first, so the busy error cannot stand in for this one. The call
    // passes no vertices and a count of zero, and must still answer with the vertex type error
    // rather than success.
    EXPECT_EQ(kit.mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x142, nullptr, 0, 0),
              D3DERR_INVALIDVERTEXTYPE);
}

} // namespace
