/*
 * Checks a DirectDraw implementation against a headless window system, pixel by pixel. The first
 * fixture installs that window system, makes the device on first use and releases the surfaces it
 * collected when the case ends. Cases reach pixels through locks and read what a primary showed
 * from the window system's last frame. The second fixture covers fills and copies that wait:
 * FillLater and CopyLater may leave the pixels unwritten, and later access must find them as if
 * written at once. LockToCover and LockTaking instead leave that work to the lock's holder.
 * Display settings are shared by the process, so they are reset around each case.
 */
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
    // The members declared further down have their initial values before this body runs, so the
    // window system is ready to be installed. It has to be installed before the window is made and
    // the device is asked for.
    DirectDrawTest()
    {
        ResetDisplaySettings();
        SetWindowSystem(&windows);
        window = windows.CreateAppWindow("t", 0, 0, 64, 48, true, nullptr);
    }
    // Surfaces go before the device, and both before the window system is taken away. Each entry
    // of `made` is released once here, so a case that releases such a surface itself needs an
    // AddRef first. The device is null if the case never asked for one.
    ~DirectDrawTest() override
    {
        for (DDSurface* surface : made)
            surface->Release();
        if (device != nullptr)
            device->Release();
        SetWindowSystem(nullptr);
        ResetDisplaySettings();
    }

    // Made on first use, so that a case can change the display settings, such as the desktop's
    // depth or the amount of video memory, before the device exists.
    DirectDraw* Device()
    {
        if (device == nullptr)
        {
            EXPECT_EQ(DirectDraw::Create(&device), DD_OK);
        }
        return device;
    }

    // A surface of the given size (a primary too: a window's primary takes its size).
    // A 4 x 4 surface of 16-bit pixels in system memory.
    DDSurface* Sixteen()
    {
        DDSURFACEDESC2 desc{};
        // The pixel format is given here, so the surface has 16 bits whatever the desktop's depth
        // is.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = desc.dwHeight = 4;
        desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
        desc.ddpfPixelFormat = PixelFormatOfDepth(16);
        DDSurface* surface = nullptr;
        EXPECT_EQ(Device()->CreateSurface(&desc, &surface), DD_OK);
        if (surface != nullptr)
            made.push_back(surface);
        return surface;
    }

    // No pixel format is given, so the surface takes the desktop's depth: 32 bits after a reset,
    // 16 once a case has set desktopBits. A surface that was made goes into `made`, which the
    // destructor releases, so callers don't release it.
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

    // A windowed primary needs the normal cooperative level, and a clipper to tell it which window
    // it shows in. The primary keeps its own reference to the clipper, so the local one is given
    // up at once.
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
        // Copies as many bytes as one pixel of the surface has, so it serves 16-bit surfaces too,
        // with the value's low two bytes on a little-endian machine. Rows are lPitch bytes apart,
        // which can be more than the width needs.
        DDSURFACEDESC2 desc{};
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        auto* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        std::memcpy(row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8), &value,
                    desc.ddpfPixelFormat.dwRGBBitCount / 8);
        surface->Unlock(nullptr);
    }

    // The value starts at 0, so the upper bytes of a 16-bit pixel read as 0. The lock takes in the
    // whole surface, so reading one pixel also writes whatever fill or copy was waiting on it.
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

    // Declared before the window system, which takes its address, and so also destroyed after it.
    SteppedClock clock;
    HeadlessWindowSystem windows{&clock};
    HWND window = nullptr;
    DirectDraw* device = nullptr;
    std::vector<DDSurface*> made;
};

// Ten 32-bit pixels need 40 bytes, and the pitch must be more: code that steps by width * 4
// instead of the pitch then fails. While a lock is held, a second lock and a blit are both refused
// as busy, and a second Unlock reports that nothing is locked.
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
    // Stretching 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block without blending: (1,
    // 1) still shows source (0, 0), and (3, 3) shows source (1, 1).
    ASSERT_EQ(dest->Blt(&all, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dest, 0, 0), 0x111111u);
    EXPECT_EQ(Get(dest, 1, 1), 0x111111u);
    EXPECT_EQ(Get(dest, 2, 0), 0x222222u);
    EXPECT_EQ(Get(dest, 3, 3), 0xFF00FFu);

    // Low and high ends are equal, so the key is a single colour.
    const DDCOLORKEY key{0xFF00FF, 0xFF00FF};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // Repaints the whole target first, so that a pixel the keyed blit skips can be told from one
    // it copies.
    DDBLTFX fill{0, 0x00ABCDEF};
    ASSERT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill), DD_OK);
    // Right and bottom are exclusive, so this is 2 x 2 and nothing is stretched. Source (1, 1),
    // the key colour, faces target (2, 2), where the fill must stay.
    const RECT corner{1, 1, 3, 3};
    ASSERT_EQ(dest->Blt(&corner, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dest, 1, 1), 0x111111u);
    EXPECT_EQ(Get(dest, 2, 2), 0xABCDEFu) << "the key pixel is skipped";
    EXPECT_EQ(Get(dest, 0, 0), 0xABCDEFu);
}

TEST_F(DirectDrawTest, BlitsRefuseBadRectanglesAndMixedFormats)
{
    DDSurface* a = Offscreen(4, 4);
    // Reaches column 6 of a surface 4 wide: the blit is refused, not clipped.
    const RECT outside{2, 2, 6, 4};
    EXPECT_EQ(a->Blt(&outside, a, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);

    DDSurface* sixteen = Sixteen();
    ASSERT_NE(sixteen, nullptr);
    // A blit doesn't convert between depths.
    EXPECT_EQ(a->Blt(nullptr, sixteen, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
}

// A blit into a windowed primary shows at once, with no flip. The shown frame holds its pixels row
// by row without padding, so it can be compared with the plain array.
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
    // Set before the surfaces are made, as they take their depth from it.
    GetDisplaySettings().desktopBits = 16;
    DDSurface* primary = WindowedPrimary(2, 1);
    DDSurface* frame = Offscreen(2, 1);
    Put(frame, 0, 0, 0xF800);
    Put(frame, 1, 0, 0x0410); // green 32 of 63, blue 16 of 31
    ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Each channel is stretched to the full range of 0 to 255. Green 32 of 63 is 129.5, shown as
    // 130 (0x82), and blue 16 of 31 is 131.6, shown as 132 (0x84). A bare shift would give 128 for
    // both, and 248 for full red.
    EXPECT_EQ(windows.LastFrame().pixels, (std::vector<uint32_t>{0xFF0000, 0x008284}));
}

// The window has to hold the screen exclusively before the mode is set, and the mode gives the
// primary its size, so the description names none. A flip swaps the two buffers: the primary then
// holds what was drawn into the back buffer, and the back buffer holds the primary's old black
// pixels.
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
    // The attached surface comes with a reference of its own, which has to be released besides the
    // primary's.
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
    // An inverted ramp: the entries are 16 bits wide and their high byte is what shows. 0x20
    // becomes 0xDF, 0x40 becomes 0xBF and 0x60 becomes 0x9F, while white becomes black.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>((255 - i) << 8);
    gamma->SetGammaRamp(0, &ramp);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK); // the back buffer's old pixels (black)
    // The second flip brings the picture drawn earlier back to the front, now through the new
    // ramp.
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
    // 100 x 100 pixels of 4 bytes are 40000 bytes, and the padding of the rows is charged as well,
    // so more than that is gone.
    EXPECT_LT(after, before - 40000);
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    // 200 x 200 x 4 is 160000 bytes, more than the whole 100000. The same surface fits in system
    // memory, which doesn't count against the amount.
    desc.dwWidth = desc.dwHeight = 200;
    desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DDSurface* big = nullptr;
    EXPECT_EQ(Device()->CreateSurface(&desc, &big), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(big, nullptr);
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(Device()->CreateSurface(&desc, &big), DD_OK);
    made.push_back(big);
}

// Each switch makes its call fail with one result while it is set. It is cleared before the next
// step, because the fixture's helpers expect their calls to succeed.
TEST_F(DirectDrawTest, InjectedFailuresGiveTheirResults)
{
    DisplaySettings& settings = GetDisplaySettings();
    settings.failDirectDraw = true;
    DirectDraw* none = nullptr;
    // Called directly, not through Device(), which expects success and keeps the device for the
    // rest of the case.
    EXPECT_EQ(DirectDraw::Create(&none), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(none, nullptr);
    settings.failDirectDraw = false;

    // The surface asked for below has a further capability, so the switch works on surfaces that
    // include this one, not just on an exact match.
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
    // No switch is set here: a depth of 24 bits is refused by itself, and with another result than
    // the injected failure.
    EXPECT_EQ(Device()->SetDisplayMode(640, 480, 24), DDERR_INVALIDMODE);
    Device()->SetCooperativeLevel(window, DDSCL_NORMAL);

    DDSurface* plain = Offscreen(4, 4);
    settings.failLock = true;
    DDSURFACEDESC2 locked{};
    EXPECT_EQ(plain->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    settings.failLock = false;

    // While this is set, Restore fails as well. Once it is cleared the surface works again without
    // a Restore, unlike a primary that lost its output.
    settings.lostSurfaces = true;
    EXPECT_EQ(plain->Blt(nullptr, plain, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(plain->Restore(), DDERR_WRONGMODE);
    settings.lostSurfaces = false;
    EXPECT_EQ(plain->Blt(nullptr, plain, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

// One failed present marks the primary as lost, and that lasts: with the output working again, a
// blit is still refused until Restore has been called.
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
    // No valid line, so a call that reports success without writing a line is caught by the limit
    // below.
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
    // Entries are used up one per query: 7 is a line, -1 stands for the vertical blank, and a
    // query after the last entry is unsupported.
    GetDisplaySettings().scanLineScript = {7, -1};
    EXPECT_EQ(Device()->GetScanLine(&line), DD_OK);
    EXPECT_EQ(line, 7u);
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_VERTICALBLANKINPROGRESS);
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_UNSUPPORTED);
    // Assigning fresh settings drops the script too, so the next query depends on scanLinesWork
    // alone.
    GetDisplaySettings() = DisplaySettings{};
    GetDisplaySettings().scanLinesWork = false;
    EXPECT_EQ(Device()->GetScanLine(&line), DDERR_UNSUPPORTED);
    GetDisplaySettings().refreshRate = 0;
    DWORD hz = 0;
    EXPECT_EQ(Device()->GetMonitorFrequency(&hz), DDERR_UNSUPPORTED);
}

} // namespace

// A 6 x 4 surface of distinct pixels with the fill waiting in (1, 1)-(5, 3); the pixels it should
// then hold.
class WaitingFillTest : public DirectDrawTest
{
protected:
    // The top byte is 0xFF, which no pixel of the pattern has, so a filled pixel can't be taken
    // for an old one.
    static constexpr uint32_t kFill = 0xFF123456;
    // Right and bottom are exclusive: columns 1 to 4 of rows 1 and 2, eight pixels.
    static constexpr RECT kArea{1, 1, 5, 3};

    // Pixel (x, y) gets 0x010101 * (y * 6 + x + 1), from 0x010101 to 0x181818, so none equals a
    // blank pixel. The fill has to come last: each Put locks the surface and would write a fill
    // that was waiting.
    DDSurface* Waiting()
    {
        DDSurface* surface = Offscreen(6, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                Put(surface, x, y, static_cast<uint32_t>(0x010101 * (y * 6 + x + 1)));
        EXPECT_EQ(surface->FillLater(kArea, kFill), DD_OK);
        return surface;
    }

    // Row by row without padding, so pixel (x, y) is at index y * 6 + x.
    static std::vector<uint32_t> Expected()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                pixels.push_back(x >= kArea.left && x < kArea.right && y >= kArea.top && y < kArea.bottom
                                     ? kFill
                                     : static_cast<uint32_t>(0x010101 * (y * 6 + x + 1)));
        return pixels;
    }

    // Takes a bare pointer and locks nothing, so the way the caller got the pointer is what gets
    // tested.
    static std::vector<uint32_t> Read(const uint8_t* pixels, int pitch)
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                uint32_t value = 0;
                std::memcpy(&value, pixels + y * pitch + 4 * x, 4);
                out.push_back(value);
            }
        return out;
    }
};

// Each block starts from a new surface, because the first access writes the fill and leaves
// nothing waiting for a second way to find.
TEST_F(WaitingFillTest, EveryWayToThePixelsFindsTheFillWritten)
{
    {
        SCOPED_TRACE("a lock");
        DDSurface* surface = Waiting();
        DDSURFACEDESC2 desc{};
        // A read-only lock has to write the fill too, or its holder would read the old pixels.
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
        EXPECT_EQ(Read(static_cast<const uint8_t*>(desc.lpSurface), desc.lPitch), Expected());
        surface->Unlock(nullptr);
    }
    {
        SCOPED_TRACE("a look at the pixels");
        DDSurface* surface = Waiting();
        EXPECT_EQ(Read(surface->Pixels(), surface->Pitch()), Expected());
    }
    {
        SCOPED_TRACE("a copy from the surface");
        DDSurface* surface = Waiting();
        DDSurface* copy = Offscreen(6, 4);
        ASSERT_EQ(copy->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        EXPECT_EQ(Read(copy->Pixels(), copy->Pitch()), Expected());
    }
    {
        SCOPED_TRACE("a copy into part of the surface");
        DDSurface* surface = Waiting();
        DDSurface* other = Offscreen(1, 1);
        Put(other, 0, 0, 0xABCDEF);
        // One pixel inside the waiting area. The copy came after the fill, so the fill must not
        // land on top of it later.
        const RECT corner{4, 2, 5, 3};
        ASSERT_EQ(surface->Blt(&corner, other, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        std::vector<uint32_t> expected = Expected();
        expected[2 * 6 + 4] = 0xABCDEF;
        EXPECT_EQ(Read(surface->Pixels(), surface->Pitch()), expected);
    }
    {
        SCOPED_TRACE("a present");
        DDSurface* primary = WindowedPrimary(6, 4);
        DDSurface* frame = Waiting();
        const RECT all{0, 0, 6, 4};
        // Work waits on both surfaces: white on the primary and kFill on the frame. The one blit
        // has to show both, the copied area over the white. Shown pixels have no top byte, hence
        // the mask below.
        ASSERT_EQ(primary->FillLater(all, 0x00FFFFFF), DD_OK);
        ASSERT_EQ(primary->Blt(&kArea, frame, &kArea, DDBLT_WAIT, nullptr), DD_OK);
        std::vector<uint32_t> expected(24, 0x00FFFFFF);
        for (int y = kArea.top; y < kArea.bottom; ++y)
            for (int x = kArea.left; x < kArea.right; ++x)
                expected[y * 6 + x] = kFill & 0xFFFFFF;
        EXPECT_EQ(windows.LastFrame().pixels, expected);
    }
}

TEST_F(WaitingFillTest, AreaLocksWriteTheFillOnlyWhereTheyReachOrLeaveItToTheirHolder)
{
    DDSurface* surface = Waiting();
    // Covers columns 3 and 4 of the fill and leaves columns 1 and 2 waiting for the next step. The
    // pointer is at (3, 0), whose pattern value is 0x010101 * 4; one pitch further is (3, 1),
    // inside the fill.
    const RECT right{3, 0, 6, 4};
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(surface->Lock(&right, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    uint32_t first = 0;
    std::memcpy(&first, desc.lpSurface, 4);
    EXPECT_EQ(first, 0x040404u) << "the pointer is the area's first pixel";
    std::memcpy(&first, static_cast<uint8_t*>(desc.lpSurface) + desc.lPitch, 4);
    EXPECT_EQ(first, kFill) << "written where the lock reaches";
    surface->Unlock(nullptr);

    // The holder of a covering lock writes every pixel of it: the fill there is not written.
    const RECT left{1, 1, 3, 3};
    ASSERT_EQ(surface->LockToCover(left, &desc), DD_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            uint32_t old = 0;
            std::memcpy(&old, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, 4);
            // The fill still waited here and wasn't written for this lock: (1, 1), for one, can't
            // read as kFill.
            EXPECT_NE(old, kFill);
            const uint32_t mine = 0xEE0000u + static_cast<uint32_t>(x + y);
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + 4 * x, &mine, 4);
        }
    surface->Unlock(nullptr);
    std::vector<uint32_t> expected = Expected();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            expected[(1 + y) * 6 + 1 + x] = 0xEE0000u + static_cast<uint32_t>(x + y);
    // The holder's pixels must stay. If the covered part of the fill were still waiting after the
    // unlock, this read would write it over them.
    EXPECT_EQ(Read(surface->Pixels(), surface->Pitch()), expected);

    const RECT outside{4, 2, 7, 3};
    // A lock beyond the edge (column 7 of 6) has a result of its own; blits and fills give
    // DDERR_INVALIDRECT for that.
    EXPECT_EQ(surface->Lock(&outside, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

// Mixes fills and covering locks that overlap at scattered places, so the first large fill is cut
// into many small waiting pieces. Each step is repeated on a plain array, which must match the
// surface at the end. Nothing reads the surface before that, as a read would write all that waits.
TEST_F(WaitingFillTest, FillsAndCoversInManyPiecesKeepEveryPixel)
{
    DDSurface* surface = Offscreen(40, 30);
    std::vector<uint32_t> expected(40 * 30, 0);
    auto fill = [&](const RECT& r, uint32_t value) {
        ASSERT_EQ(surface->FillLater(r, value), DD_OK);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                expected[y * 40 + x] = value;
    };
    fill(RECT{0, 0, 40, 30}, 0xFF000001);
    for (int i = 0; i < 240; ++i)
    {
        // The remainders keep each rectangle inside 40 x 30: x is at most 36 and y at most 26, so
        // a fill ends by column 39 and a cover by row 29. Step 4, for one, covers from (28, 20) to
        // (30, 23).
        const int x = i * 7 % 37;
        const int y = i * 5 % 27;
        if (i % 3 == 0)
        {
            fill(RECT{x, y, x + 3, y + 2}, 0xFF000100u + static_cast<uint32_t>(i));
            continue;
        }
        DDSURFACEDESC2 desc{};
        const RECT cover{x, y, x + 2, y + 3};
        ASSERT_EQ(surface->LockToCover(cover, &desc), DD_OK);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 2; ++dx)
            {
                // The step's number is in the value, so a wrong pixel tells which step left it.
                // All six pixels have to be written, as the lock doesn't promise what they held.
                const uint32_t value = 0xFF010000u + static_cast<uint32_t>(i);
                std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + dy * desc.lPitch + 4 * dx, &value, 4);
                expected[(y + dy) * 40 + x + dx] = value;
            }
        surface->Unlock(nullptr);
    }
    std::vector<uint32_t> got;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            got.push_back(Get(surface, x, y));
    EXPECT_EQ(got, expected);
}

TEST_F(WaitingFillTest, AFillIsRefusedAsALockIsAndOnlyTakesWholeWords)
{
    DDSurface* surface = Offscreen(6, 4);
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(surface->FillLater(kArea, kFill), DDERR_SURFACEBUSY);
    surface->Unlock(nullptr);
    EXPECT_EQ(surface->FillLater(RECT{0, 0, 7, 1}, kFill), DDERR_INVALIDRECT);
    GetDisplaySettings().failLock = true;
    EXPECT_EQ(surface->FillLater(kArea, kFill), DDERR_SURFACEBUSY);
    GetDisplaySettings().failLock = false;
    // A refused fill must leave nothing waiting: this read would bring it out, and the new surface
    // is still 0.
    EXPECT_EQ(Get(surface, 1, 1), 0u);

    DDSurface* sixteen = Sixteen();
    ASSERT_NE(sixteen, nullptr);
    // The area also reaches past this surface's 4 columns, yet the result names the format: the
    // format is checked before the rectangle.
    EXPECT_EQ(sixteen->FillLater(kArea, kFill), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(sixteen->LockToCover(kArea, &desc), DDERR_INVALIDPIXELFORMAT);
}

TEST_F(WaitingFillTest, AWaitingCopyIsWrittenBeforeItsSourceChangesOrGoes)
{
    for (int change = 0; change < 4; ++change)
    {
        SCOPED_TRACE(change);
        DDSurface* into = Offscreen(6, 4);
        DDSurface* from = Waiting();
        // Reading through Pixels() writes the source's own fill first, so `before` is the picture
        // the copy has to deliver.
        const std::vector<uint32_t> before = Read(from->Pixels(), from->Pitch());
        from->AddRef();
        DDSURFACEDESC2 desc{};
        if (change == 3)
        {
            // Writes through a pointer handed out earlier can't be noticed by the surface, so the
            // copy must have taken its pixels before the memset below.
            ASSERT_EQ(from->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        }
        // Target (x, y) takes source (x + 1, y + 1), that is columns 1 to 5 of rows 1 to 3. The
        // target's last column and row get nothing and stay 0.
        ASSERT_EQ(into->CopyLater(RECT{0, 0, 5, 3}, from, 1, 1), DD_OK);
        if (change == 3)
        {
            // Written through a lock held before the copy.
            std::memset(desc.lpSurface, 0x55, static_cast<std::size_t>(desc.lPitch) * 4);
            from->Unlock(nullptr);
        }
        else if (change == 0)
            Put(from, 2, 2, 0x777777);
        else if (change == 1)
        {
            DDBLTFX fill{0, 0x00ABCDEF};
            ASSERT_EQ(from->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill), DD_OK);
        }
        // The fixture's hold on it goes; the copy's own keeps it.
        from->Release();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Get(into, x, y), x < 5 && y < 3 ? before[(y + 1) * 6 + x + 1] : 0u)
                    << x << "," << y;
    }
}

TEST_F(WaitingFillTest, ALockTakesWhatWaitsOnlyWhereItCoversTheAreaWhole)
{
    DDSurface* into = Offscreen(6, 4);
    DDSurface* from = Waiting();
    ASSERT_EQ(into->FillLater(RECT{0, 0, 6, 4}, 0xFF010203), DD_OK);
    // Laid over part of the fill: target (x, y) takes source (x - 2, y).
    ASSERT_EQ(into->CopyLater(RECT{2, 0, 6, 2}, from, 0, 0), DD_OK);
    std::vector<PendingPiece> taken;
    DDSURFACEDESC2 desc{};
    // Six pixels, all with work waiting. The copy reaches two of them, (2, 1) and (3, 1); the
    // other four belong to the fill.
    ASSERT_EQ(into->LockTaking(RECT{1, 1, 4, 3}, &desc, taken), DD_OK);
    uint32_t copied = 0;
    uint32_t filled = 0;
    for (const PendingPiece& piece : taken)
    {
        // How the area is split into pieces is left open, so the sizes are added up and just the
        // totals compared.
        const int64_t size =
            static_cast<int64_t>(piece.area.right - piece.area.left) * (piece.area.bottom - piece.area.top);
        if (piece.source == nullptr)
        {
            EXPECT_EQ(piece.value, 0xFF010203u);
            filled += static_cast<uint32_t>(size);
            continue;
        }
        copied += static_cast<uint32_t>(size);
        uint32_t first = 0;
        std::memcpy(&first, piece.source, 4);
        // The piece's pointer is at the source pixel for its first target pixel: a piece at (2, 1)
        // starts at source (0, 1), index 6.
        EXPECT_EQ(first, Expected()[(piece.area.top) * 6 + piece.area.left - 2]);
    }
    EXPECT_EQ(copied, 2u);
    EXPECT_EQ(filled, 4u);
    // The holder writes the pieces taken; the rest still waits.
    for (int y = 0; y < 2; ++y)
        std::memset(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, 0x11, 12);
    into->Unlock(nullptr);
    EXPECT_EQ(Get(into, 2, 1), 0x11111111u);
    // Outside the lock the copy still waited: (4, 1) comes from source (2, 1), which is inside the
    // source's own fill.
    EXPECT_EQ(Get(into, 4, 1), Expected()[1 * 6 + 2]);
    EXPECT_EQ(Get(into, 1, 3), 0xFF010203u);

    DDSurface* other = Offscreen(6, 4);
    Put(other, 1, 1, 0x00C0FFEE);
    // Leaves column 1 of the area locked next without waiting work. The holder then can't be told
    // what belongs in each pixel, so nothing is handed over and the fill is written before the
    // lock returns.
    ASSERT_EQ(other->FillLater(RECT{2, 0, 6, 4}, 0xFF010203), DD_OK);
    ASSERT_EQ(other->LockTaking(RECT{1, 1, 4, 3}, &desc, taken), DD_OK);
    // The list still held the pieces of the first lock, so the call has to empty it.
    EXPECT_TRUE(taken.empty()) << "not covered whole";
    uint32_t written = 0;
    std::memcpy(&written, static_cast<uint8_t*>(desc.lpSurface) + 4, 4);
    EXPECT_EQ(written, 0xFF010203u);
    other->Unlock(nullptr);
    EXPECT_EQ(Get(other, 1, 1), 0x00C0FFEEu);
}
