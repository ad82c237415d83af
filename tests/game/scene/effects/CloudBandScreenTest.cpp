// The 2D cloud band on a real screen of the display, in each surface layout: the band keeps its two
// stretched copies between frames, and the screen must show what two smooth stretches of the cloud
// side by side show, frame after frame, while the band moves and when its picture changes.
#include "../../../framework/display/SurfaceFixture.h"
#include "EffectFixtures.h"
#include "EffectSystem.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tesk;
using EffectTest::FillImage;
using EffectTest::MakeImage;

namespace
{

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// Soft stripes whose alpha and colour change along both axes, so that every sample shows.
std::unique_ptr<MemoryImage> CloudPicture(int seed)
{
    auto cloud = MakeImage(128, 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto alpha = static_cast<std::uint32_t>((x * 7 + y * 13 + seed * 31) % 256);
            const auto red = static_cast<std::uint32_t>((x * 3 + seed * 50) % 256);
            FillImage(*cloud, x, y, 1, 1,
                      alpha << 24 | red << 16 | static_cast<std::uint32_t>(y * 6) << 8 | 0x80);
        }
    return cloud;
}

class CloudBandOnScreen : public DisplayTest::DisplayFixture,
                          public ::testing::WithParamInterface<DisplayTest::Layout>
{
protected:
    void SetUp() override
    {
        Platform::DisplaySettings& settings = Platform::GetDisplaySettings();
        settings.desktopBits = GetParam().bits;
        settings.sixteenBitIs555 = GetParam().is555;
        settings.blueFirst = GetParam().blueFirst;
        app.mWidth = kWidth;
        app.mHeight = kHeight;
        ASSERT_EQ(display->Init(window, true), RESULT_OK);
        screen = display->GetScreenImage();
        ASSERT_NE(screen, nullptr);
        g = std::make_unique<Graphics>(screen);
        effects = std::make_unique<EffectSystem>(app);
        effects->mSmokeImage = MakeImage(8, 8, 0xFFFFFFFF);
        effects->mCloudImage = CloudPicture(0);
    }

    // A backdrop of bands of colour under the rain.
    void Backdrop()
    {
        for (int y = 0; y < kHeight; y += 20)
        {
            g->SetColor(Color(y % 256, 90, 255 - y % 256, 255));
            g->FillRect(0, y, kWidth, 20);
        }
    }

    std::vector<std::uint32_t> Shown()
    {
        const std::uint32_t* bits = screen->GetBits();
        return std::vector<std::uint32_t>(bits, bits + kWidth * kHeight);
    }

    // The rain as the effect system draws it, band and all.
    std::vector<std::uint32_t> Rain(float scroll, float time)
    {
        Backdrop();
        effects->DrawRain(g.get(), scroll, 1, time, true);
        return Shown();
    }

    // The streaks, then the cloud stretched smoothly twice, the copies side by side at the band's
    // offset.
    std::vector<std::uint32_t> StreaksAndTwoStretches(float scroll, float time)
    {
        Backdrop();
        effects->DrawRain(g.get(), scroll, 1, time, false);
        const long long o = static_cast<long long>(scroll + time * 30) + kWidth;
        const int x1 = static_cast<int>(((o % kWidth) + kWidth) % kWidth);
        g->SetColor(Color(100, 100, 100, 200));
        g->SetTintImages(true);
        g->DrawImageStretched(effects->mCloudImage.get(), x1, 0, kWidth, 400);
        g->DrawImageStretched(effects->mCloudImage.get(), x1 - kWidth, 0, kWidth, 400);
        g->SetTintImages(false);
        return Shown();
    }

    DDImage* screen = nullptr;
    std::unique_ptr<Graphics> g;
    std::unique_ptr<EffectSystem> effects;
};

TEST_P(CloudBandOnScreen, ShowsWhatTwoSmoothStretchesShowWhileTheBandMoves)
{
    // Frames of a band that stands still (0.01 s moves it by 0.3 pixels), moves, wraps to offset 0
    // and scrolls far to the left.
    const float frames[][2] = {{0, 0},      {0, 0.01f}, {0, 0.02f}, {0, 1.5f},      {0, 1.51f},
                               {-45, 1.5f}, {-2000, 0}, {0, 32.0f}, {17.5f, 7.25f}, {17.5f, 7.25f}};
    for (const auto& [scroll, time] : frames)
    {
        const std::vector<std::uint32_t> band = Rain(scroll, time);
        ASSERT_EQ(band, StreaksAndTwoStretches(scroll, time)) << scroll << " " << time;
        Backdrop();
        effects->DrawRain(g.get(), scroll, 1, time, false);
        EXPECT_NE(band, Shown()) << "the band shows nothing at " << scroll << " " << time;
    }
}

TEST_P(CloudBandOnScreen, ANewCloudPictureIsStretchedAgain)
{
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
    effects->mCloudImage = CloudPicture(1);
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
    // The same picture with changed pixels.
    auto* cloud = static_cast<MemoryImage*>(effects->mCloudImage.get());
    FillImage(*cloud, 0, 0, 64, 40, 0xC0FF0000);
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CloudBandOnScreen, ::testing::ValuesIn(DisplayTest::kLayouts));

} // namespace
