// A texture the device has drawn, and so keeps derived copies of, is drawn with its new texels after
// every way of writing them: colour fills, copies plain, keyed and stretched, locks, and the fills
// and copies that wait for a reader.
#include "DeviceTestKit.h"

#include <functional>
#include <string>

using namespace DisplayTest;
using Tesk::PixelFormat_A8R8G8B8;
using Tesk::PixelFormat_R5G6B5;

namespace
{

constexpr int kSide = 8;
// Each channel is either 0 or 255, so the colours lose nothing that matters in 16 bits, and the
// same expected texels serve both formats.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// A colour in a texture format's own pixel value.
DWORD RawOf(int format, std::uint32_t argb)
{
    // Fill colours and colour keys are given as the surface's own pixel values, not as ARGB. For
    // 16 bits, red becomes 0xF800, green 0x07E0 and blue 0x001F.
    if (format == PixelFormat_R5G6B5)
        return (argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F);
    return argb;
}

std::vector<std::uint32_t> Filled(int width, int height, std::uint32_t argb)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb);
}

struct DrawMode
{
    const char* what;
    std::uint32_t color;
    bool blended;
    bool magnified;
};

// Draws the kit's texture as the mode says over a cleared target; the frame.
std::vector<std::uint32_t> DrawTexture(DeviceKit& kit, const DrawMode& mode)
{
    // Clearing first makes each frame depend on one draw alone, so blended modes do not build up
    // over repeated draws.
    kit.Clear(0xFF336699);
    const std::uint32_t c = mode.color;
    // The magnified shape is a slightly turned quad of two triangles that runs past the target's
    // edges and spreads 8 texels over some 44 pixels. The other is upright, with one texel to a
    // pixel.
    if (mode.magnified)
    {
        const std::vector<D3DTLVERTEX> triangles = {
            {-3.3f, 2.1f, 0, 1, c, 0, 0, 0},  {40.7f, -4.2f, 0, 1, c, 0, 1, 0},
            {46.2f, 37.9f, 0, 1, c, 0, 1, 1}, {-3.3f, 2.1f, 0, 1, c, 0, 0, 0},
            {46.2f, 37.9f, 0, 1, c, 0, 1, 1}, {2.6f, 41.4f, 0, 1, c, 0, 0, 1}};
        EXPECT_EQ(DrawStrip(kit.mDevice, triangles, D3DPT_TRIANGLELIST), D3D_OK);
    }
    else
        EXPECT_EQ(DrawStrip(kit.mDevice, Quad(3.5f, 4.5f, 3.5f + kSide, 4.5f + kSide, c)), D3D_OK);
    return kit.Frame();
}

void SetUpDraws(DeviceKit& kit, const DrawMode& mode)
{
    if (mode.blended)
        kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // Modulating multiplies the texel's alpha by the vertex colour's, so a solid texel under the
    // tint 0xC080C0FF blends at 192 of 255.
    ASSERT_EQ(kit.mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
}

struct Write
{
    const char* what;
    bool everyFormat; // false: only 32-bit textures take it
    // Writes the texture (red all over) and gives the texels it then holds.
    std::function<std::vector<std::uint32_t>(DeviceKit&, Platform::DDSurface*, int format)> write;
};

// Each entry makes its write and returns the texels worked out by hand, never read back from the
// texture, so a write that went wrong cannot confirm itself.
const Write kWrites[] = {
    {"colour fill", true,
     [](DeviceKit&, Platform::DDSurface* texture, int format) {
         DDBLTFX fx{};
         fx.dwFillColor = RawOf(format, kBlue);
         EXPECT_EQ(texture->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
    {"colour fill of a part", true,
     [](DeviceKit&, Platform::DDSurface* texture, int format) {
         DDBLTFX fx{};
         fx.dwFillColor = RawOf(format, kBlue);
         // The right and bottom edges are outside the rectangle: columns 2 to 6 and rows 1 to 4
         // turn blue, 20 texels, and the rest stay red.
         const RECT part{2, 1, 7, 5};
         EXPECT_EQ(texture->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
         std::vector<std::uint32_t> texels = Filled(kSide, kSide, kRed);
         for (int y = 1; y < 5; ++y)
             for (int x = 2; x < 7; ++x)
                 texels[static_cast<std::size_t>(y * kSide + x)] = kBlue;
         return texels;
     }},
    {"copy", true,
     [](DeviceKit& kit, Platform::DDSurface* texture, int format) {
         Platform::DDSurface* blue = kit.Texture(kSide, kSide, format, Filled(kSide, kSide, kBlue));
         EXPECT_EQ(texture->Blt(nullptr, blue, nullptr, DDBLT_WAIT, nullptr), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
    {"keyed copy", true,
     [](DeviceKit& kit, Platform::DDSurface* texture, int format) {
         std::vector<std::uint32_t> source = Filled(kSide, kSide, kBlue);
         std::vector<std::uint32_t> texels = Filled(kSide, kSide, kBlue);
         // Every third texel of the source is the key colour, 22 of the 64. The copy must skip
         // those, so the texture's red stays there.
         for (std::size_t i = 0; i < source.size(); i += 3)
         {
             source[i] = kGreen;
             texels[i] = kRed;
         }
         Platform::DDSurface* keyed = kit.Texture(kSide, kSide, format, source);
         // Low and high ends are equal, so exactly one pixel value is keyed out. The key belongs
         // to the source surface, which is where DDBLT_KEYSRC looks for it.
         const DDCOLORKEY key{RawOf(format, kGreen), RawOf(format, kGreen)};
         EXPECT_EQ(keyed->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
         EXPECT_EQ(texture->Blt(nullptr, keyed, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
         return texels;
     }},
    {"stretched copy", true,
     [](DeviceKit& kit, Platform::DDSurface* texture, int format) {
         Platform::DDSurface* small = kit.Texture(2, 2, format, {kBlue, kGreen, kGreen, kBlue});
         EXPECT_EQ(texture->Blt(nullptr, small, nullptr, 0, nullptr), DD_OK);
         std::vector<std::uint32_t> texels;
         // Each source texel becomes a hard-edged block of 4 x 4: blue at top left and bottom
         // right, green in the other two.
         for (int y = 0; y < kSide; ++y)
             for (int x = 0; x < kSide; ++x)
                 texels.push_back((x < kSide / 2) == (y < kSide / 2) ? kBlue : kGreen);
         return texels;
     }},
    {"copy within itself", true,
     [](DeviceKit&, Platform::DDSurface* texture, int format) {
         DDBLTFX fx{};
         fx.dwFillColor = RawOf(format, kBlue);
         // One blue texel is stretched over the whole texture, its own place included, so source
         // and destination overlap on the same surface.
         const RECT corner{0, 0, 1, 1};
         EXPECT_EQ(texture->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
         const RECT all{0, 0, kSide, kSide};
         EXPECT_EQ(texture->Blt(&all, texture, &corner, 0, nullptr), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
    {"lock", true,
     [](DeviceKit&, Platform::DDSurface* texture, int format) {
         DDSURFACEDESC2 locked{};
         EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
         const std::vector<std::uint32_t> row = Filled(kSide, 1, kBlue);
         // Rows are written one at a time because the pitch, the distance in bytes between them,
         // may be more than the texels take up.
         for (int y = 0; y < kSide; ++y)
             Tesk::ConvertToTexture(format, row.data(), nullptr, kSide,
                                    static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch);
         EXPECT_EQ(texture->Unlock(nullptr), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
    {"waiting fill", false,
     [](DeviceKit&, Platform::DDSurface* texture, int) {
         // The colour is passed as ARGB, which equals the pixel value only in the 32-bit format.
         // Nothing here reads the texture afterwards, so the next draw is the reader that has to
         // bring the fill about.
         EXPECT_EQ(texture->FillLater(RECT{0, 0, kSide, kSide}, kBlue), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
    {"waiting copy", false,
     [](DeviceKit& kit, Platform::DDSurface* texture, int format) {
         Platform::DDSurface* blue = kit.Texture(kSide, kSide, format, Filled(kSide, kSide, kBlue));
         // The source texture is left alone after this call, so the copy finds the same blue
         // whenever it is carried out.
         EXPECT_EQ(texture->CopyLater(RECT{0, 0, kSide, kSide}, blue, 0, 0), DD_OK);
         return Filled(kSide, kSide, kBlue);
     }},
};

const DrawMode kModes[] = {
    {"plain", 0xFFFFFFFF, false, false},
    {"white, blended", 0xFFFFFFFF, true, false},
    {"tinted, blended", 0xC080C0FF, true, false},
    {"magnified and tinted", 0x90C8A080, true, true},
};

// No frame is held against fixed pixel values: the frame after the write must equal one from a
// second device that only ever saw the final texels. With waiting writes left out for 16 bits,
// that makes 64 combinations, 36 in 32 bits and 28 in 16.
TEST(TextureWrites, ATextureDrawnThenWrittenIsDrawnWithItsNewTexels)
{
    for (int format : {PixelFormat_A8R8G8B8, PixelFormat_R5G6B5})
        for (const Write& write : kWrites)
            for (const DrawMode& mode : kModes)
            {
                if (!write.everyFormat && format != PixelFormat_A8R8G8B8)
                    continue;
                SCOPED_TRACE(std::string(write.what) + ", " + mode.what + ", format " +
                             std::to_string(format));
                // A new device for each combination keeps anything derived in one from helping or
                // hiding a failure in the next.
                DeviceKit kit(48, 40);
                SetUpDraws(kit, mode);
                Platform::DDSurface* texture = kit.Texture(kSide, kSide, format, Filled(kSide, kSide, kRed));
                ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
                // Enough draws for the device to keep whatever it derives from the texels.
                for (int draw = 0; draw < 8; ++draw)
                    DrawTexture(kit, mode);
                // The write comes after the draws and the texture is not set again, so the device
                // has to notice by itself that its derived copies are out of date.
                const std::vector<std::uint32_t> texels = write.write(kit, texture, format);
                const std::vector<std::uint32_t> drawn = DrawTexture(kit, mode);

                // The second device gets the same mode, texture size and format, so a difference
                // between the frames can come only from what the first one kept or how it took the
                // write.
                DeviceKit fresh(48, 40);
                SetUpDraws(fresh, mode);
                ASSERT_EQ(fresh.mDevice->SetTexture(0, fresh.Texture(kSide, kSide, format, texels)), D3D_OK);
                EXPECT_TRUE(drawn == DrawTexture(fresh, mode)) << "drawn with texels it no longer has";
            }
}

} // namespace
