#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DirectDraw.h"
#include "DisplaySettings.h"
#include "HeadlessWindowSystem.h"

using namespace Platform;

namespace
{

class DirectDrawTest : public ::testing::Test
{
protected:
    DirectDrawTest()
    {
        ResetDisplaySettings();
        SetWindowSystem(&windows);
        window = windows.CreateAppWindow("t", 0, 0, 64, 48, true, nullptr);
    }
    ~DirectDrawTest() override
    {
        for (DDSurface* surface : made)
            surface->Release();
        if (device != nullptr)
            device->Release();
        SetWindowSystem(nullptr);
        ResetDisplaySettings();
    }

    DirectDraw* Device()
    {
        if (device == nullptr)
        {
            EXPECT_EQ(DirectDraw::Create(&device), DD_OK);
        }
        return device;
    }

    // A surface of the given size (a primary too: a window's primary takes its size).
    DDSurface* Offscreen(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
    {
        DDSURFACEDESC2 desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        desc.ddsCaps.dwCaps = caps;
        DDSurface* surface = nullptr;
        EXPECT_EQ(Device()->CreateSurface(&desc, &surface), DD_OK);
        if (surface != nullptr)
            made.push_back(surface);
        return surface;
    }

    DDSurface* WindowedPrimary(int width, int height)
    {
        Device()->SetCooperativeLevel(window, DDSCL_NORMAL);
        DDSurface* primary = Offscreen(width, height, DDSCAPS_PRIMARYSURFACE);
        DDClipper* clipper = nullptr;
        Device()->CreateClipper(0, &clipper, nullptr);
        clipper->SetHWnd(0, window);
        primary->SetClipper(clipper);
        clipper->Release();
        return primary;
    }

    // Writes value at (x, y) of a 32-bit surface.
    static void Put(DDSurface* surface, int x, int y, uint32_t value)
    {
        DDSURFACEDESC2 desc{};
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        auto* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        std::memcpy(row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8), &value,
                    desc.ddpfPixelFormat.dwRGBBitCount / 8);
        surface->Unlock(nullptr);
    }

    static uint32_t Get(DDSurface* surface, int x, int y)
    {
        DDSURFACEDESC2 desc{};
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        uint32_t value = 0;
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        std::memcpy(&value, row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8),
                    desc.ddpfPixelFormat.dwRGBBitCount / 8);
        surface->Unlock(nullptr);
        return value;
    }

    SteppedClock clock;
    HeadlessWindowSystem windows{&clock};
    HWND window = nullptr;
    DirectDraw* device = nullptr;
    std::vector<DDSurface*> made;
};

TEST_F(DirectDrawTest, RowsArePaddedAndOneLockAtATime)
{
    DDSurface* surface = Offscreen(10, 3);
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_GT(desc.lPitch, 40);
    EXPECT_EQ(desc.dwWidth, 10u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    DDSURFACEDESC2 again{};
    EXPECT_EQ(surface->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
}

TEST_F(DirectDrawTest, BlitsCopyStretchAndSkipTheSourceColourKey)
{
    DDSurface* src = Offscreen(2, 2);
    Put(src, 0, 0, 0x111111);
    Put(src, 1, 0, 0x222222);
    Put(src, 0, 1, 0x333333);
    Put(src, 1, 1, 0xFF00FF);

    DDSurface* dest = Offscreen(4, 4);
    const RECT all{0, 0, 4, 4};
    ASSERT_EQ(dest->Blt(&all, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dest, 0, 0), 0x111111u);
    EXPECT_EQ(Get(dest, 1, 1), 0x111111u);
    EXPECT_EQ(Get(dest, 2, 0), 0x222222u);
    EXPECT_EQ(Get(dest, 3, 3), 0xFF00FFu);

    const DDCOLORKEY key{0xFF00FF, 0xFF00FF};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    DDBLTFX fill{0, 0x00ABCDEF};
    ASSERT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill), DD_OK);
    const RECT corner{1, 1, 3, 3};
    ASSERT_EQ(dest->Blt(&corner, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dest, 1, 1), 0x111111u);
    EXPECT_EQ(Get(dest, 2, 2), 0xABCDEFu) << "the key pixel is skipped";
    EXPECT_EQ(Get(dest, 0, 0), 0xABCDEFu);
}

TEST_F(DirectDrawTest, BlitsRefuseBadRectanglesAndMixedFormats)
{
    DDSurface* a = Offscreen(4, 4);
    const RECT outside{2, 2, 6, 4};
    EXPECT_EQ(a->Blt(&outside, a, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);

    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat = PixelFormatOfDepth(16);
    DDSurface* sixteen = nullptr;
    ASSERT_EQ(Device()->CreateSurface(&desc, &sixteen), DD_OK);
    made.push_back(sixteen);
    EXPECT_EQ(a->Blt(nullptr, sixteen, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
}

TEST_F(DirectDrawTest, AWindowedPrimaryShowsWhatIsCopiedIntoIt)
{
    DDSurface* primary = WindowedPrimary(3, 2);
    DDSurface* frame = Offscreen(3, 2);
    const uint32_t pixels[6] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    for (int i = 0; i < 6; ++i)
        Put(frame, i % 3, i / 3, pixels[i]);
    ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const auto& shown = windows.LastFrame();
    EXPECT_EQ(shown.window, window);
    ASSERT_EQ(shown.width, 3);
    ASSERT_EQ(shown.height, 2);
    EXPECT_EQ(shown.pixels, std::vector<uint32_t>(pixels, pixels + 6));
}

TEST_F(DirectDrawTest, SixteenBitPixelsAreShownWidenedToEightBits)
{
    GetDisplaySettings().desktopBits = 16;
    DDSurface* primary = WindowedPrimary(2, 1);
    DDSurface* frame = Offscreen(2, 1);
    Put(frame, 0, 0, 0xF800);
    Put(frame, 1, 0, 0x0410); // green 32 of 63, blue 16 of 31
    ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{0xFF0000, 0x008284}));
}

TEST_F(DirectDrawTest, FullScreenFlipsShowTheBackBufferThroughTheGammaRamp)
{
    ASSERT_EQ(Device()->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_TRUE(windows.IsFullScreen(window));
    ASSERT_EQ(Device()->SetDisplayMode(2, 1, 32), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    DDSurface* primary = nullptr;
    ASSERT_EQ(Device()->CreateSurface(&desc, &primary), DD_OK);
    made.push_back(primary);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER};
    DDSurface* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    made.push_back(back);

    Put(back, 0, 0, 0x204060);
    Put(back, 1, 0, 0xFFFFFF);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{0x204060, 0xFFFFFF}));
    EXPECT_EQ(Get(primary, 0, 0), 0x204060u);

    DDGammaControl* gamma = nullptr;
    ASSERT_EQ(primary->GetGammaControl(&gamma), DD_OK);
    DDGAMMARAMP ramp{};
    ASSERT_EQ(gamma->GetGammaRamp(0, &ramp), DD_OK);
    EXPECT_EQ(ramp.red[255], 65535);
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>((255 - i) << 8);
    gamma->SetGammaRamp(0, &ramp);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK); // the back buffer's old pixels (black)
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{0xDFBF9F, 0x000000}));
    gamma->Release();

    Device()->SetCooperativeLevel(window, DDSCL_NORMAL);
    EXPECT_FALSE(windows.IsFullScreen(window));
}

TEST_F(DirectDrawTest, VideoMemoryIsAFixedAmount)
{
    GetDisplaySettings().videoMemoryBytes = 100000;
    DWORD total = 0;
    DWORD before = 0;
    Device()->GetAvailableVidMem(nullptr, &total, &before);
    EXPECT_EQ(total, 100000u);
    ASSERT_NE(Offscreen(100, 100, DDSCAPS_VIDEOMEMORY), nullptr);
    DWORD after = 0;
    Device()->GetAvailableVidMem(nullptr, &total, &after);
    EXPECT_LT(after, before - 40000);
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 200;
    desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DDSurface* big = nullptr;
    EXPECT_EQ(Device()->CreateSurface(&desc, &big), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(big, nullptr);
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(Device()->CreateSurface(&desc, &big), DD_OK);
    made.push_back(big);
}

TEST_F(DirectDrawTest, InjectedFailuresGiveTheirResults)
{
    DisplaySettings& settings = GetDisplaySettings();
    settings.failDirectDraw = true;
    DirectDraw* none = nullptr;
    EXPECT_EQ(DirectDraw::Create(&none), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(none, nullptr);
    settings.failDirectDraw = false;

    settings.failCreate = DDSCAPS_OFFSCREENPLAIN;
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    DDSurface* surface = nullptr;
    EXPECT_EQ(Device()->CreateSurface(&desc, &surface), DDERR_OUTOFMEMORY);
    settings.failCreate = 0;

    settings.failExclusive = true;
    EXPECT_EQ(Device()->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_NOEXCLUSIVEMODE);
    settings.failExclusive = false;
    ASSERT_EQ(Device()->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    settings.failDisplayMode = true;
    EXPECT_EQ(Device()->SetDisplayMode(640, 480, 32), DDERR_UNSUPPORTEDMODE);
    settings.failDisplayMode = false;
    EXPECT_EQ(Device()->SetDisplayMode(640, 480, 24), DDERR_INVALIDMODE);
    Device()->SetCooperativeLevel(window, DDSCL_NORMAL);

    DDSurface* plain = Offscreen(4, 4);
    settings.failLock = true;
    DDSURFACEDESC2 locked{};
    EXPECT_EQ(plain->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    settings.failLock = false;

    settings.lostSurfaces = true;
    EXPECT_EQ(plain->Blt(nullptr, plain, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(plain->Restore(), DDERR_WRONGMODE);
    settings.lostSurfaces = false;
    EXPECT_EQ(plain->Blt(nullptr, plain, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(DirectDrawTest, APrimaryWhoseOutputIsGoneIsLost)
{
    DDSurface* primary = WindowedPrimary(2, 2);
    DDSurface* frame = Offscreen(2, 2);
    windows.SetPresentFails(true);
    EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    windows.SetPresentFails(false);
    EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(DirectDrawTest, TheBeamRunsOverTheScreenOrTheQueryFails)
{
    DWORD line = 12345;
    for (int i = 0; i < 50; ++i)
    {
        const HRESULT result = Device()->GetScanLine(&line);
        ASSERT_TRUE(result == DD_OK || result == DDERR_VERTICALBLANKINPROGRESS);
        if (result == DD_OK)
        {
            EXPECT_LT(line, 800u);
        }
    }
    GetDisplaySettings().scanLinesScripted = true;
    GetDisplaySettings().scanLineScript = {7, -1};
    EXPECT_EQ(Device()->GetScanLine(&line), DD_OK);
    EXPECT_EQ(line, 7u);
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_VERTICALBLANKINPROGRESS);
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_UNSUPPORTED);
    GetDisplaySettings() = DisplaySettings{};
    GetDisplaySettings().scanLinesWork = false;
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_UNSUPPORTED);
    GetDisplaySettings().refreshRate = 0;
    DWORD hz = 0;
    EXPECT_EQ(Device()->GetMonitorFrequency(&hz), DDERR_UNSUPPORTED);
}

} // namespace
