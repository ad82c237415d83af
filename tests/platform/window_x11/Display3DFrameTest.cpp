// A frame of sprites drawn through the software 3D device (tinted, rotated, scaled, additive) is
// presented in a real window and read back from the X server; it matches the same frame drawn
// in 2D by memory-image blits within a small per-pixel tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "D3DInterface.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "DrawMode.h"
#include "MemoryImage.h"
#include "SdlWindowSystem.h"
#include "StoredPicture.h"
#include "TeskAppBase.h"
#include "X11Screen.h"

using namespace Tesk;

namespace
{

constexpr int k3DWidth = 320;
constexpr int k3DHeight = 200;
constexpr int kSprite = 48;
// Per channel: the opaque background becomes a 5-6-5 texture, as opaque images do in 3D (up to 7
// in red and blue), the blends round each step, and rotation and scaling filter between texels
// their own way (a few steps at soft edges).
constexpr int kTolerance = 12;

// A ball whose alpha falls to 0 before its square's edge, so that no path depends on how it
// treats the border of the source.
std::uint32_t SpritePixel(int x, int y)
{
    const double dx = x - kSprite / 2.0 + 0.5, dy = y - kSprite / 2.0 + 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double edge = kSprite / 2.0 - 2;
    const std::uint32_t a =
        r >= edge ? 0 : (r > edge - 8 ? static_cast<std::uint32_t>((edge - r) * 255 / 8) : 255);
    return a << 24 | static_cast<std::uint32_t>(x * 5) << 16 | static_cast<std::uint32_t>(y * 5) << 8 | 0x60;
}

std::uint32_t BackgroundPixel(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / k3DWidth) << 16 |
           static_cast<std::uint32_t>(y * 255 / k3DHeight) << 8 | 0x40;
}

std::vector<std::uint32_t> Pixels(int width, int height, std::uint32_t (*pixel)(int, int))
{
    std::vector<std::uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = pixel(x, y);
    return out;
}

const Color kTint(255, 160, 120, 200);

// The frame in 2D, into a memory image.
std::vector<std::uint32_t> Frame2D(MemoryImage& background, MemoryImage& sprite)
{
    MemoryImage frame(nullptr);
    frame.Create(k3DWidth, k3DHeight);
    const Rect whole(0, 0, k3DWidth, k3DHeight);
    const Rect all(0, 0, kSprite, kSprite);
    frame.Blit(&background, 0, 0, &whole, &Color::White, DRAWMODE_NORMAL);
    frame.Blit(&sprite, 10, 10, &all, &Color::White, DRAWMODE_NORMAL);
    frame.Blit(&sprite, 70, 10, &all, &kTint, DRAWMODE_NORMAL);
    frame.BlitRotated(&sprite, 130, 10, &all, &whole, &Color::White, DRAWMODE_NORMAL, 0.6, kSprite / 2.0f,
                      kSprite / 2.0f);
    const Rect scaled(190, 10, 96, 72);
    frame.BlitStretched(&sprite, &scaled, &all, &whole, &Color::White, DRAWMODE_NORMAL, false);
    frame.Blit(&sprite, 10, 100, &all, &Color::White, DRAWMODE_ADDITIVE);
    frame.Blit(&sprite, 30, 110, &all, &kTint, DRAWMODE_ADDITIVE);
    const std::uint32_t* bits = frame.GetBits();
    return std::vector<std::uint32_t>(bits, bits + k3DWidth * k3DHeight);
}

// The same frame through the 3D device.
void Frame3D(D3DInterface* d3d, MemoryImage& background, MemoryImage& sprite)
{
    const Rect whole(0, 0, k3DWidth, k3DHeight);
    const Rect all(0, 0, kSprite, kSprite);
    d3d->Blt(&background, 0, 0, &whole, &Color::White, DRAWMODE_NORMAL, false);
    d3d->Blt(&sprite, 10, 10, &all, &Color::White, DRAWMODE_NORMAL, false);
    d3d->Blt(&sprite, 70, 10, &all, &kTint, DRAWMODE_NORMAL, false);
    d3d->BltRotated(&sprite, 130, 10, &whole, &Color::White, DRAWMODE_NORMAL, 0.6, kSprite / 2.0f,
                    kSprite / 2.0f, &all);
    const Rect scaled(190, 10, 96, 72);
    d3d->BltStretched(&sprite, &scaled, &all, &whole, &Color::White, DRAWMODE_NORMAL, false, false);
    d3d->Blt(&sprite, 10, 100, &all, &Color::White, DRAWMODE_ADDITIVE, false);
    d3d->Blt(&sprite, 30, 110, &all, &kTint, DRAWMODE_ADDITIVE, false);
}

int ChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(Display3DFrame, ASpriteFrameDrawnIn3DIsShownAsTheSameFrameIn2D)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    std::unique_ptr<Platform::SdlWindowSystem> windows = Platform::SdlWindowSystem::Open();
    ASSERT_NE(windows, nullptr);
    Platform::SetWindowSystem(windows.get());
    Platform::ResetDisplaySettings();
    std::vector<std::uint32_t> shot;
    std::vector<std::uint32_t> expected;
    {
        TeskAppBase app;
        app.mWidth = k3DWidth;
        app.mHeight = k3DHeight;
        app.mHWnd = windows->CreateAppWindow("3D frame", 40, 40, k3DWidth, k3DHeight, true, nullptr);
        ASSERT_NE(app.mHWnd, nullptr);
        windows->ShowAppWindow(app.mHWnd, SW_SHOW);
        app.mDDInterface = new DDInterface(&app);
        app.mDDInterface->mIs3D = true;
        ASSERT_EQ(app.mDDInterface->Init(app.mHWnd, true), RESULT_OK) << app.mDDInterface->mErrorString;

        const std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
        const std::vector<std::uint32_t> backgroundPixels = Pixels(k3DWidth, k3DHeight, BackgroundPixel);
        MemoryImage sprite(&app);
        sprite.SetBits(spritePixels.data(), kSprite, kSprite, true);
        MemoryImage background(&app);
        background.SetBits(backgroundPixels.data(), k3DWidth, k3DHeight, true);
        MemoryImage sprite2D(nullptr);
        sprite2D.SetBits(spritePixels.data(), kSprite, kSprite, true);
        MemoryImage background2D(nullptr);
        background2D.SetBits(backgroundPixels.data(), k3DWidth, k3DHeight, true);
        expected = Frame2D(background2D, sprite2D);

        // Presented a few times while the window settles on the screen.
        MSG msg;
        int x = 0;
        int y = 0;
        for (int i = 0; i < 60; ++i)
        {
            Frame3D(app.mDDInterface->mD3DInterface, background, sprite);
            ASSERT_TRUE(app.mDDInterface->Redraw(nullptr)) << gLastD3DError;
            while (windows->PeekMessage(msg))
            {
            }
            SDL_Delay(10);
            windows->ClientOrigin(app.mHWnd, x, y);
            shot = TeskTest::GrabScreen(x, y, k3DWidth, k3DHeight);
            if (!shot.empty() && ChannelDifference(shot[5], expected[5]) == 0 && i > 5)
                break;
        }
    }
    Platform::SetWindowSystem(nullptr);
    ASSERT_EQ(shot.size(), expected.size());
    int worst = 0;
    int over = 0;
    for (size_t i = 0; i < shot.size(); ++i)
    {
        const int d = ChannelDifference(shot[i], expected[i]);
        worst = std::max(worst, d);
        over += d > kTolerance ? 1 : 0;
    }
    std::vector<std::uint32_t> picture = shot;
    for (std::uint32_t& p : picture)
        p |= 0xFF000000u;
    TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/display_3d_frame.png", picture, k3DWidth,
                           k3DHeight);
    TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/display_2d_frame.png", expected, k3DWidth,
                           k3DHeight);
    EXPECT_EQ(over, 0) << "worst channel difference " << worst;
    // The sprites are there at all: the frame is not the background alone.
    EXPECT_NE(shot[static_cast<size_t>(34) * k3DWidth + 34] & 0xFFFFFF, BackgroundPixel(34, 34) & 0xFFFFFF);
}
