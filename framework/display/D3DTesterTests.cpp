// The 3D tester's five test pictures, drawn on its own device and read back.
#include "D3DTester.h"

#include <algorithm>
#include <cstring>

namespace Tesk
{

// One blend case. A quad of `first` is drawn over black with white vertices, then a quad of
// `second` with vertex colour `secondColor` over it, both under the same blend factors; `expected`
// is the colour the read-back picture should show. `failure` ends the tests through
// mFailureReason, while `warning` only fills mWarning.
struct D3DTester::BlendTest
{
    DWORD source;
    const char* sourceStep;
    DWORD dest;
    const char* destStep;
    bool modulated;
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t secondColor;
    std::uint32_t expected;
    const char* failure;
    const char* warning;
};

namespace
{

// The top bit of the mask lands on bit `top` of the result; the bits below the field are zero.
std::uint32_t MoveChannel(std::uint32_t pixel, std::uint32_t mask, int top)
{
    // A channel without a mask reads as zero; the return also keeps __builtin_clz away from 0, for
    // which its result is undefined.
    if (mask == 0)
        return 0;
    const int high = 31 - __builtin_clz(mask);
    const std::uint32_t field = pixel & mask;
    // Red of a 5-6-5 pixel has mask 0xF800, so high is 15 and top 23: the field moves left by 8
    // and full red reads back as 0xF80000, not 0xFF0000.
    const std::uint32_t moved = high > top ? field >> (high - top) : field << (top - high);
    // Cuts a field wider than eight bits down to the target byte, so it can't spill into the
    // channel below.
    return moved & (0xFFu << (top - 7));
}

const char* const kSourceStep[] = {"D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA",
                                   "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE"};

} // namespace

bool D3DTester::RunTests()
{
    // Expected values follow from the factors: blue under red at alpha 0x80 leaves about half of
    // each, 0x7F007F; adding 0x40 to 0x40 gives 0x80; 0x80 scaled by alpha 0x80 is about 0x40,
    // which on top of 0x40 gives 0x80 again. The last row gets its alpha 0x80 from the vertex
    // colour instead of the texture.
    const BlendTest tests[] = {
        {D3DBLEND_SRCALPHA, kSourceStep[0], D3DBLEND_INVSRCALPHA,
         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false, 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF,
         0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."},
        {D3DBLEND_ONE, kSourceStep[1], D3DBLEND_ONE, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false,
         0xFF404040, 0xFF404040, 0xFFFFFFFF, 0x808080, "Additive blend not supported.",
         "Additive blend test not uniform."},
        {D3DBLEND_SRCALPHA, kSourceStep[0], D3DBLEND_ONE, "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false,
         0xFF404040, 0x80808080, 0xFFFFFFFF, 0x808080, "AlphaAdd blend not supported.",
         "AlphaAdd blend test not uniform."},
        {D3DBLEND_SRCALPHA, kSourceStep[0], D3DBLEND_INVSRCALPHA,
         "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", true, 0xFF0000FF, 0xFFFF0000, 0x80FFFFFF, 0x7F007F,
         "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform."},
    };
    // The first failing case stops the run, so its reason is the one kept; a warning lets the
    // following cases go on.
    for (const BlendTest& test : tests)
        if (!RunBlendTest(test))
            return false;
    return RunClipTest();
}

// Opens the scene that EndTest closes. A failing call leaves by exception with the scene possibly
// still open, which is why the callers end it in their catch blocks.
void D3DTester::BeginTest(DWORD source, const char* sourceStep, DWORD dest, const char* destStep)
{
    DXError(mD3DDevice->BeginScene(), "");
    DXError(mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), "Clear");
    DXError(mD3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1),
            "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    DXError(mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, source), sourceStep);
    DXError(mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest), destStep);
    // With culling off, the winding of the quad's two triangles doesn't matter.
    DXError(mD3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE),
            "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

// The scene is ended before the render surface is locked for reading, so the read-back sees the
// completed picture.
void D3DTester::EndTest()
{
    DXError(mD3DDevice->EndScene(), "");
    CopyFromSurface();
}

bool D3DTester::RunBlendTest(const BlendTest& test)
{
    try
    {
        BeginTest(test.source, test.sourceStep, test.dest, test.destStep);
        // Multiplies texture alpha by vertex alpha. The state isn't put back afterwards, but the
        // clip test that follows draws with white vertices, whose alpha 0xFF leaves the texture's
        // alpha unchanged.
        if (test.modulated)
            DXError(mD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE),
                    "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        D3DTestImage picture(64, 64);
        picture.FillRect(0, 0, 64, 64, test.first);
        DrawTestImage(picture, 0, 0, 0xFFFFFFFF);
        picture.FillRect(0, 0, 64, 64, test.second);
        DrawTestImage(picture, 0, 0, test.secondColor);
        EndTest();
    }
    catch (const TestException& e)
    {
        // The result is ignored because the scene may never have opened, or may already be closed
        // when the exception comes from the read-back.
        mD3DDevice->EndScene();
        mFailureReason = e.mMessage;
        return false;
    }
    int bad = 0;
    const bool uniform = mImage.CheckUniform(test.expected, &bad, 10, 10);
    // Bad pixels mean the blend is missing and fail the card; a picture that is merely uneven
    // gives a warning and still passes.
    if (bad > 0)
    {
        mFailureReason = test.failure;
        return false;
    }
    if (!uniform)
        mWarning = test.warning;
    return true;
}

// Draws stripes partly beyond the top and left edges to see whether clipping shifts them. Of the
// 64 by 64 picture, 62 by 62 pixels remain visible. Wrong stripes only warn; a failing device call
// is what returns false.
bool D3DTester::RunClipTest()
{
    try
    {
        BeginTest(D3DBLEND_SRCALPHA, kSourceStep[0], D3DBLEND_INVSRCALPHA,
                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
        D3DTestImage stripes(64, 64);
        stripes.FillStripes();
        DrawTestImage(stripes, -2, -2, 0xFFFFFFFF);
        EndTest();
    }
    catch (const TestException& e)
    {
        mD3DDevice->EndScene();
        mFailureReason = e.mMessage;
        return false;
    }
    // Drawn two pixels up and left, the stripes keep their parity.
    if (mImage.CountStripeErrors(62, 62, 0, 0) > 0)
        mWarning = "Clip problem detected.";
    return true;
}

// Draws the image in tiles of 64 by 64, each uploaded to mTexture1 and drawn before the next
// replaces it. An image 100 wide takes two columns, 64 and 36 pixels.
void D3DTester::DrawTestImage(const D3DTestImage& image, int x, int y, std::uint32_t color)
{
    for (int tileY = 0; tileY < image.Height(); tileY += 64)
        for (int tileX = 0; tileX < image.Width(); tileX += 64)
        {
            const int w = std::min(64, image.Width() - tileX);
            const int h = std::min(64, image.Height() - tileY);
            DDSURFACEDESC2 desc{};
            DXError(mTexture1->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), "Lock Texture");
            auto* rows = static_cast<std::uint8_t*>(desc.lpSurface);
            // A partial tile is still drawn as a full quad, so texels outside the image are
            // cleared, which also wipes what the previous tile left there.
            if (w < 64 || h < 64)
                std::memset(rows, 0, static_cast<std::size_t>(desc.lPitch) * 64);
            for (int row = 0; row < h; ++row)
            {
                const std::uint32_t* in = image.Bits() +
                                          static_cast<std::size_t>(tileY + row) * image.Width() +
                                          static_cast<std::size_t>(tileX);
                std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(row) * desc.lPitch;
                if (gTestUse8888)
                    std::memcpy(out, in, static_cast<std::size_t>(w) * 4);
                else
                    for (int i = 0; i < w; ++i)
                    {
                        const std::uint32_t p = in[i];
                        // Keeps the high four bits of each channel: 0xFF804020 becomes 0xF842.
                        const auto texel = static_cast<std::uint16_t>(
                            (p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F));
                        std::memcpy(out + 2 * i, &texel, 2);
                    }
            }
            DXError(mTexture1->Unlock(nullptr), "Texture Unlock");

            // Direct3D 7 puts pixel centres on whole coordinates, so the half-pixel shift makes
            // each texel fall on exactly one pixel.
            const float left = static_cast<float>(x + tileX) - 0.5f;
            const float top = static_cast<float>(y + tileY) - 0.5f;
            const D3DTLVERTEX quad[4] = {{left, top, 0.0f, 1.0f, color, 0, 0.0f, 0.0f},
                                         {left, top + 64.0f, 0.0f, 1.0f, color, 0, 0.0f, 1.0f},
                                         {left + 64.0f, top, 0.0f, 1.0f, color, 0, 1.0f, 0.0f},
                                         {left + 64.0f, top + 64.0f, 0.0f, 1.0f, color, 0, 1.0f, 1.0f}};
            DXError(mD3DDevice->SetTexture(0, mTexture1), "SetTexture theTexture");
            DXError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                    "DrawPrimitive");
            // Unbinds the texture before the next tile locks it again.
            DXError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
        }
}

void D3DTester::CopyFromSurface()
{
    DDSURFACEDESC2 desc{};
    DXError(mRenderSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32)
    {
        // The callers' catch blocks only end the scene, so the surface has to be unlocked before
        // throwing.
        mRenderSurface->Unlock(nullptr);
        throw TestException(f.dwRGBBitCount == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth");
    }
    // Copies only the area both pictures share; pixels of mImage beyond the surface keep their
    // former values.
    const int width = std::min(static_cast<int>(desc.dwWidth), mImage.Width());
    const int height = std::min(static_cast<int>(desc.dwHeight), mImage.Height());
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row =
            static_cast<const std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t pixel = 0;
            if (f.dwRGBBitCount == 32)
                std::memcpy(&pixel, row + 4 * x, 4);
            else
            {
                std::uint16_t p16 = 0;
                std::memcpy(&p16, row + 2 * x, 2);
                pixel = p16;
            }
            // Alpha is forced to 0xFF because only the three colour masks are read from the
            // surface.
            mImage.Bits()[static_cast<std::size_t>(y) * mImage.Width() + x] =
                0xFF000000u | MoveChannel(pixel, f.dwRBitMask, 23) | MoveChannel(pixel, f.dwGBitMask, 15) |
                MoveChannel(pixel, f.dwBBitMask, 7);
        }
    }
    mRenderSurface->Unlock(nullptr);
}

} // namespace Tesk
