// Solid fills of a 32-bit target wait in the surface until something reaches their pixels, and
// quads that copy their texels leave them unwritten: the frames are those of the triangles.
#include "DeviceTestKit.h"

#include "OnEverySimdLevel.h"

#include <functional>
#include <string>

namespace WaitingFills
{

using namespace DisplayTest;

// The target is smaller than two pictures side by side, so one drawn at x = 64 runs past the right
// edge at 96 and is cut there.
constexpr int kWidth = 96;
constexpr int kHeight = 80;
constexpr int kSide = 64;

// Red follows the column, green the row and blue their sum, so a row or column copied from the
// wrong place changes the frame. The largest values are 63 * 4 = 252 and 63 + 63 = 126, which fit
// their bytes. The translucent picture's alpha grows with the column from 0 to 252, so its first
// column is clear and none is fully solid.
std::vector<std::uint32_t> Picture(bool translucent)
{
    std::vector<std::uint32_t> texels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const std::uint32_t alpha = translucent ? static_cast<std::uint32_t>(x * 4) : 255;
            texels.push_back(alpha << 24 | static_cast<std::uint32_t>(x * 4) << 16 |
                             static_cast<std::uint32_t>(y * 4) << 8 | static_cast<std::uint32_t>(x + y));
        }
    return texels;
}

// What a case's steps act on. The kit owns the device and both textures, so a scene must not
// outlive it.
struct Scene
{
    DeviceKit& kit;
    Platform::DDSurface* opaque;
    Platform::DDSurface* translucent;
    // Quads drawn as fans of triangles: the walk, with no fill left waiting and no row copied.
    bool fans;

    // Steps hand over corners in strip order whichever way they are drawn. The fan takes them
    // around the edge as 0, 2, 3, 1, giving triangles that cover the same rectangle, split along
    // its other diagonal.
    HRESULT Draw(const std::vector<D3DTLVERTEX>& strip) const
    {
        if (!fans)
            return DrawStrip(kit.mDevice, strip);
        return DrawStrip(kit.mDevice, {strip[0], strip[2], strip[3], strip[1]}, D3DPT_TRIANGLEFAN);
    }

    // Pixel centres lie at whole coordinates in Direct3D 7, so edges moved back by half a pixel
    // fall between pixels. A fill from 5 to 50 spans 4.5 to 49.5 and covers pixels 5 to 49. The
    // texture is unset first because an earlier Show leaves its picture bound.
    void Fill(float left, float top, float right, float bottom, std::uint32_t color) const
    {
        ASSERT_EQ(kit.mDevice->SetTexture(0, nullptr), D3D_OK);
        ASSERT_EQ(Draw(Quad(left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f, color)), D3D_OK);
    }
    void FillAll(std::uint32_t color) const { Fill(0, 0, kWidth, kHeight, color); }
    void Show(Platform::DDSurface* texture, float x, float y, std::uint32_t color = 0xFFFFFFFF) const
    {
        // The quad is as large as the texture and moved by the same half pixel, so each pixel's
        // centre falls on a texel's centre: the pixel at x + i reads u = (i + 0.5) / 64, which is
        // texel i.
        ASSERT_EQ(kit.mDevice->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(Draw(Quad(x - 0.5f, y - 0.5f, x + kSide - 0.5f, y + kSide - 0.5f, color)), D3D_OK);
    }
    void Triangle() const
    {
        // Drawn as a triangle list whatever the value of fans, so the two frames can differ here
        // only through what earlier steps left underneath. Each corner has its own colour and
        // alpha, which makes the blend depend on the pixels below.
        ASSERT_EQ(kit.mDevice->SetTexture(0, nullptr), D3D_OK);
        const std::vector<D3DTLVERTEX> v = {{10, 5, 0, 1, 0x80FF0000, 0, 0, 0},
                                            {60, 30, 0, 1, 0xC000FF00, 0, 0, 0},
                                            {20, 70, 0, 1, 0x400000FF, 0, 0, 0}};
        ASSERT_EQ(DrawStrip(kit.mDevice, v, D3DPT_TRIANGLELIST), D3D_OK);
    }
    void Line() const
    {
        ASSERT_EQ(kit.mDevice->SetTexture(0, nullptr), D3D_OK);
        const std::vector<D3DTLVERTEX> v = {{3, 2, 0, 1, 0x60FFFFFF, 0, 0, 0},
                                            {40, 77, 0, 1, 0x60FFFFFF, 0, 0, 0}};
        ASSERT_EQ(DrawStrip(kit.mDevice, v, D3DPT_LINESTRIP), D3D_OK);
    }
    // Every texel of the texture becomes its inverse.
    static void Repaint(Platform::DDSurface* texture)
    {
        // Writes through a lock, as a program changing its picture between draws would; pixels
        // already drawn from the picture must keep their old colours. The exclusive or leaves
        // alpha alone, and a second call restores the picture.
        DDSURFACEDESC2 desc{};
        ASSERT_EQ(texture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < kSide; ++y)
        {
            // The pitch is in bytes, so the row is found with a byte pointer before it is read as
            // 32-bit texels. This relies on both pictures being A8R8G8B8.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(desc.lpSurface) +
                                                         y * desc.lPitch);
            for (int x = 0; x < kSide; ++x)
                row[x] ^= 0x00FFFFFFu;
        }
        texture->Unlock(nullptr);
    }
    // Adds the source scaled by its alpha to the target, so the result depends on what every
    // earlier step left there.
    void Additive() const { kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_ONE); }
    void ByAlpha() const { kit.Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); }
    void Viewport(int x, int y, int width, int height) const
    {
        const D3DVIEWPORT7 viewport{static_cast<DWORD>(x),
                                    static_cast<DWORD>(y),
                                    static_cast<DWORD>(width),
                                    static_cast<DWORD>(height),
                                    0.0f,
                                    1.0f};
        ASSERT_EQ(kit.mDevice->SetViewport(&viewport), D3D_OK);
    }
};

using Step = std::function<void(const Scene&)>;

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

// Runs one case on a device of its own, so blending, viewport and repainted texels do not carry
// over to the next case or to the other way of drawing.
std::vector<std::uint32_t> Frame(const Case& c, bool fans)
{
    DeviceKit kit(kWidth, kHeight);
    // Gives pixels that no step touches a known colour in both frames.
    kit.Clear(0xFF3366CC);
    const Scene scene{kit, kit.Texture(kSide, kSide, Tesk::PixelFormat_A8R8G8B8, Picture(false)),
                      kit.Texture(kSide, kSide, Tesk::PixelFormat_A8R8G8B8, Picture(true)), fans};
    // Cases start with blending by alpha; those needing another blend change it in their steps.
    scene.ByAlpha();
    for (const Step& step : c.steps)
        step(scene);
    // Reading the frame also reaches the pixels, so a case ending in a fill checks that the fill
    // has landed by then.
    return kit.Frame();
}

// Draws each case twice at each SIMD level, once as strips and once as fans, and expects equal
// frames. There are no stored pictures to compare with: the fans' frame is the reference.
TEST(DeviceWaitingFills, DrawsOverAWaitingFillGiveTheTrianglesFrames)
{
    // Steps run in order, and the order matters: a fill comes before the draw that covers, blends
    // with or cuts it, and a state change before the draws it is meant for.
    const std::vector<Case> cases = {
        {"an opaque picture inside the fill",
         {[](const Scene& s) { s.FillAll(0xFF000000); }, [](const Scene& s) { s.Show(s.opaque, 8, 8); }}},
        {"pictures side by side over the fill",
         {[](const Scene& s) { s.FillAll(0xFF102030); }, [](const Scene& s) { s.Show(s.opaque, 0, 0); },
          [](const Scene& s) { s.Show(s.opaque, kSide, 0); },
          [](const Scene& s) { s.Show(s.opaque, 0, 40); }}},
        {"a tinted picture over the fill",
         {[](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.Show(s.opaque, 8, 8, 0xFFC08040); }}},
        {"a picture in a translucent colour",
         {[](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.kit.mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE); },
          [](const Scene& s) { s.Show(s.opaque, 8, 8, 0x80FFFFFF); }}},
        {"a picture with clear texels",
         {[](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.Show(s.translucent, 8, 8); }}},
        {"an additive picture",
         {[](const Scene& s) { s.FillAll(0xFF203040); }, [](const Scene& s) { s.Additive(); },
          [](const Scene& s) { s.Show(s.opaque, 8, 8); }}},
        {"translucent and additive fills",
         {[](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.Fill(5, 5, 50, 40, 0x80FF0000); }, [](const Scene& s) { s.Additive(); },
          [](const Scene& s) { s.Fill(20, 20, 90, 70, 0x60204080); }}},
        {"a triangle and a line",
         {[](const Scene& s) { s.FillAll(0xFF000000); }, [](const Scene& s) { s.Triangle(); },
          [](const Scene& s) { s.Line(); }}},
        {"fills over fills",
         {[](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.Fill(10, 10, 60, 50, 0xFFFF0000); },
          [](const Scene& s) { s.Fill(40, 30, 90, 75, 0xFF00FF00); },
          [](const Scene& s) { s.Show(s.opaque, 30, 5); },
          [](const Scene& s) { s.Fill(0, 60, 96, 80, 0x80FFFFFF); }}},
        {"a clear after a fill",
         {[](const Scene& s) { s.FillAll(0xFF000000); }, [](const Scene& s) { s.Viewport(10, 10, 40, 40); },
          [](const Scene& s) { s.kit.Clear(0xFF00FF00); }}},
        {"a smaller viewport",
         {[](const Scene& s) { s.Viewport(16, 8, 60, 50); }, [](const Scene& s) { s.FillAll(0xFF000000); },
          [](const Scene& s) { s.Show(s.opaque, 40, 20); },
          [](const Scene& s) { s.Fill(-20, -20, 30, 30, 0xFF800000); }}},
        {"a translucent colour with blending off",
         {[](const Scene& s) { s.kit.mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0); },
          [](const Scene& s) { s.FillAll(0x40804020); },
          [](const Scene& s) { s.Show(s.translucent, 8, 8); }}},
        {"an additive fill over copied pictures",
         {[](const Scene& s) { s.FillAll(0xFF000000); }, [](const Scene& s) { s.Show(s.opaque, 0, 0); },
          [](const Scene& s) { s.Show(s.opaque, 35, 13); }, [](const Scene& s) { s.Additive(); },
          [](const Scene& s) { s.FillAll(0xC8FFF0E0); }}},
        {"an additive fill inside a copied picture",
         {[](const Scene& s) { s.Show(s.opaque, 20, 10); }, [](const Scene& s) { s.Additive(); },
          [](const Scene& s) { s.Fill(21, 11, 82, 70, 0x30FF8040); },
          [](const Scene& s) { s.Fill(30, 20, 33, 60, 0x00FFFFFF); }}},
        {"an additive fill reaching past a copied picture",
         {[](const Scene& s) { s.Show(s.opaque, 20, 10); }, [](const Scene& s) { s.Additive(); },
          [](const Scene& s) { s.Fill(10, 11, 82, 70, 0x30FF8040); }}},
        {"a picture changed after it was drawn",
         {[](const Scene& s) { s.Show(s.opaque, 20, 10); }, [](const Scene& s) { Scene::Repaint(s.opaque); },
          [](const Scene& s) { s.Show(s.opaque, 0, 0, 0x80FFFFFF); },
          [](const Scene& s) { s.Show(s.opaque, 30, 16); },
          [](const Scene& s) { Scene::Repaint(s.opaque); }}},
        {"many small fills cut a waiting fill",
         {[](const Scene& s) {
              // The small fills are 3 by 4 pixels and stay inside the target, reaching at most x =
              // 91 and y = 67. Their places repeat after 90 fills, so fill 90 lands on fill 0 at
              // (0, 0) and the last 70 cover earlier ones. The index is the blue value, so a fill
              // lost or drawn out of order shows in the frame.
              s.FillAll(0xFF000000);
              for (int i = 0; i < 160; ++i)
                  s.Fill(static_cast<float>(i * 2 % 90), static_cast<float>(i * 7 % 70),
                         static_cast<float>(i * 2 % 90 + 3), static_cast<float>(i * 7 % 70 + 4),
                         0xFF000000u | static_cast<std::uint32_t>(i));
          },
          [](const Scene& s) { s.Triangle(); }}},
    };
    TeskTest::OnEverySimdLevel([&] {
        for (const Case& c : cases)
        {
            // Adds the case's name to a failure's message, as the compared frames do not tell
            // which case they came from.
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Frame(c, false), Frame(c, true));
        }
    });
}

} // namespace WaitingFills
