// An unscaled quad from a large area of one texel is drawn as a fill in that texel under the draw's
// colour, and one from a large area of opaque texels untinted as a copy of them: their pixels are
// the triangles' in every blend pair, tint and target format, at every SIMD level; areas with one
// texel apart, reaching past the area or past the texture, and areas too small to look at give the
// triangles' pixels too; a texture written after a draw is looked at again.
#include "DeviceTestKit.h"

#include "OnEverySimdLevel.h"

using namespace DisplayTest;

namespace
{

constexpr int kTexWidth = 100;
constexpr int kTexHeight = 64;
constexpr std::uint32_t kBlockTexel = 0xC0506070;

// Mixed texels around a block of one texel from (10, 5) to (90, 64): 80 x 59 texels.
std::vector<std::uint32_t> BlockTexels()
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kTexWidth) * kTexHeight);
    for (int y = 0; y < kTexHeight; ++y)
        for (int x = 0; x < kTexWidth; ++x)
            texels[static_cast<std::size_t>(y) * kTexWidth + x] =
                x >= 10 && x < 90 && y >= 5 ? kBlockTexel
                                            : static_cast<std::uint32_t>((y * 131 + x) * 2654435761u);
    return texels;
}

// Mixed texels around a block of opaque texels of many colours, placed as BlockTexels places its
// block.
std::vector<std::uint32_t> OpaqueBlockTexels()
{
    std::vector<std::uint32_t> texels = BlockTexels();
    for (int y = 5; y < kTexHeight; ++y)
        for (int x = 10; x < 90; ++x)
            texels[static_cast<std::size_t>(y) * kTexWidth + x] =
                0xFF000000u | (static_cast<std::uint32_t>(y * 97 + x) * 2246822519u) >> 8;
    return texels;
}

struct SolidCase
{
    DWORD source;
    DWORD dest;
    std::uint32_t color;
    bool modulate;
};

struct Area
{
    int u, v, width, height;
};

// The area drawn unscaled at (3, 2) as a strip (the unscaled quad's road) or as a fan (the
// triangles) from a texture of the texels `first`, then again after `second` are written into it.
std::vector<std::uint32_t> DrawArea(const SolidCase& c, int target, int format, const Area& area, bool strip,
                                    const std::vector<std::uint32_t>& first,
                                    const std::vector<std::uint32_t>& second)
{
    DeviceKit kit(96, 72, target);
    kit.Clear(0xFF3A6C9E);
    if (c.source == D3DBLEND_ONE && c.dest == D3DBLEND_ZERO)
        EXPECT_EQ(kit.mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0), D3D_OK);
    else
        kit.Blend(c.source, c.dest);
    EXPECT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                                c.modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1),
              D3D_OK);
    Platform::DDSurface* texture = kit.Texture(kTexWidth, kTexHeight, format, first);
    EXPECT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
    auto quad = [&](const Area& a, bool asStrip) {
        std::vector<D3DTLVERTEX> q = Quad(
            2.5f, 1.5f, 2.5f + static_cast<float>(a.width), 1.5f + static_cast<float>(a.height), c.color,
            static_cast<float>(a.u) / kTexWidth, static_cast<float>(a.v) / kTexHeight,
            static_cast<float>(a.u + a.width) / kTexWidth, static_cast<float>(a.v + a.height) / kTexHeight);
        if (!asStrip)
            std::swap(q[2], q[3]);
        EXPECT_EQ(DrawStrip(kit.mDevice, q, asStrip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLEFAN), D3D_OK);
    };
    quad(area, strip);
    DDSURFACEDESC2 locked{};
    EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < kTexHeight; ++y)
        Tesk::ConvertToTexture(format, second.data() + y * kTexWidth, nullptr, kTexWidth,
                               static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch);
    texture->Unlock(nullptr);
    kit.Clear(0xFF3A6C9E);
    quad(area, strip);
    return kit.Frame();
}

// Every case on both targets and texture formats, at every level: each area drawn as a strip (the
// quad road) and as a fan (the triangles) gives the same frame; so does the block drawn with its
// texels, then with one texel apart, and the other way round.
template <std::size_t CaseCount, std::size_t AreaCount>
void ExpectQuadsAsTriangles(const SolidCase (&cases)[CaseCount], const Area (&areas)[AreaCount],
                            const Area& block, const std::vector<std::uint32_t>& texels,
                            const std::vector<std::uint32_t>& oneApart)
{
    TeskTest::OnEverySimdLevel([&] {
        for (const SolidCase& c : cases)
            for (int target : {0x888, 0x565})
                for (int format : {Tesk::PixelFormat_A8R8G8B8, Tesk::PixelFormat_A4R4G4B4})
                {
                    SCOPED_TRACE(testing::Message()
                                 << std::hex << "colour " << c.color << " blend " << c.source << "/" << c.dest
                                 << " target " << target << " format " << format);
                    for (const Area& area : areas)
                        EXPECT_EQ(DrawArea(c, target, format, area, true, texels, texels),
                                  DrawArea(c, target, format, area, false, texels, texels))
                            << std::dec << "area " << area.u << "," << area.v << " " << area.width << "x"
                            << area.height;
                    EXPECT_EQ(DrawArea(c, target, format, block, true, texels, oneApart),
                              DrawArea(c, target, format, block, false, texels, oneApart));
                    EXPECT_EQ(DrawArea(c, target, format, block, true, oneApart, texels),
                              DrawArea(c, target, format, block, false, oneApart, texels));
                }
    });
}

} // namespace

TEST(DeviceSolidQuads, GiveTheTrianglesPixels)
{
    const SolidCase cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF8040, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFFFFFFF, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xE0FFFFFF, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xC0A0FF60, false},
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF808080, true},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFFC08040, true},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0x80FF8040, true},
    };
    const Area block{10, 5, 80, 59};
    const Area areas[] = {
        block,
        {12, 8, 70, 56},
        // Near misses: one texel beyond the block, past the texture's bottom, too small to look at.
        {9, 5, 80, 59},
        {10, 6, 80, 59},
        {10, 5, 60, 50},
    };
    const std::vector<std::uint32_t> whole = BlockTexels();
    std::vector<std::uint32_t> oneApart = whole;
    oneApart[static_cast<std::size_t>(63) * kTexWidth + 89] ^= 0x00010000;
    ExpectQuadsAsTriangles(cases, areas, block, whole, oneApart);
}

TEST(DeviceSolidQuads, OpaqueAreasGiveTheTrianglesPixels)
{
    const SolidCase cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF, false},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, true},
        // Near misses: tinted, in alpha or in one channel, or blended otherwise.
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFEFFFFFF, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFEFF, true},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFE, true},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFFFFFFF, true},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF, true},
    };
    const Area block{10, 5, 80, 59};
    const Area areas[] = {
        block,
        {12, 8, 70, 56},
        // Near misses: one texel column beyond the block, too small to look at.
        {9, 5, 80, 59},
        {10, 5, 60, 50},
    };
    const std::vector<std::uint32_t> opaque = OpaqueBlockTexels();
    // One texel of the block not quite opaque, in the last row and column the block's draw reads.
    std::vector<std::uint32_t> oneApart = opaque;
    oneApart[static_cast<std::size_t>(63) * kTexWidth + 89] &= 0xEFFFFFFFu;
    ExpectQuadsAsTriangles(cases, areas, block, opaque, oneApart);
}
