// Kept stretches on a real screen of the display, in each surface layout: a kept stretch must show
// what the screen's own smooth stretch shows, the first time and every time after; the 2D cloud
// band, which keeps its two copies between frames, must show what two smooth stretches of the
// cloud side by side show, frame after frame, while the band moves and when its picture changes.
#include "../../../framework/display/SurfaceFixture.h"
#include "EffectFixtures.h"
#include "EffectSystem.h"
#include "Graphics.h"
#include "KeptStretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tesk;
using EffectTest::FillImage;
using EffectTest::MakeImage;

namespace
{

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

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

class OnScreen : public DisplayTest::DisplayFixture, public ::testing::WithParamInterface<DisplayTest::Layout>
{
protected:
    void SetUp() override
    {
        Platform::DisplaySettings& settings = Platform::GetDisplaySettings();
        settings.desktopBits = GetParam().bits;
        settings.sixteenBitIs555 = GetParam().is555;
        settings.blueFirst = GetParam().blueFirst;
        app.mWidth = kScreenWidth;
        app.mHeight = kScreenHeight;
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
        for (int y = 0; y < kScreenHeight; y += 20)
        {
            g->SetColor(Color(y % 256, 90, 255 - y % 256, 255));
            g->FillRect(0, y, kScreenWidth, 20);
        }
    }

    std::vector<std::uint32_t> Shown()
    {
        const std::uint32_t* bits = screen->GetBits();
        return std::vector<std::uint32_t>(bits, bits + kScreenWidth * kScreenHeight);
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
        const long long o = static_cast<long long>(scroll + time * 30) + kScreenWidth;
        const int x1 = static_cast<int>(((o % kScreenWidth) + kScreenWidth) % kScreenWidth);
        g->SetColor(Color(100, 100, 100, 200));
        g->SetTintImages(true);
        g->DrawImageStretched(effects->mCloudImage.get(), x1, 0, kScreenWidth, 400);
        g->DrawImageStretched(effects->mCloudImage.get(), x1 - kScreenWidth, 0, kScreenWidth, 400);
        g->SetTintImages(false);
        return Shown();
    }

    DDImage* screen = nullptr;
    std::unique_ptr<Graphics> g;
    std::unique_ptr<EffectSystem> effects;
};

struct StretchCase
{
    const char* name;
    Rect dest;
    int translateX, translateY;
    Rect clip;
    bool tinted;
    int drawMode;
};

TEST_P(OnScreen, AKeptStretchShowsWhatTheScreensSmoothStretchShows)
{
    const Rect screenArea(0, 0, kScreenWidth, kScreenHeight);
    const StretchCase cases[] = {
        {"enlarged", Rect(10, 20, 200, 90), 0, 0, screenArea, true, 0},
        {"untinted", Rect(10, 20, 200, 90), 0, 0, screenArea, false, 0},
        {"cut at the top left", Rect(-50, -30, 200, 120), 0, 0, screenArea, true, 0},
        {"cut at the bottom right", Rect(250, 430, 200, 120), 0, 0, screenArea, true, 0},
        {"shrunk", Rect(5, 5, 60, 20), 0, 0, screenArea, true, 0},
        {"translated in a clip", Rect(0, 0, 300, 150), 7, 3, Rect(20, 10, 100, 100), true, 0},
        {"additive", Rect(30, 40, 256, 80), 0, 0, screenArea, true, 1},
        {"off the screen", Rect(kScreenWidth + 5, 0, 50, 50), 0, 0, screenArea, true, 0},
    };
    effects->mCloudImage = CloudPicture(2);
    for (const StretchCase& c : cases)
    {
        auto draw = [&](auto stretch) {
            Backdrop();
            g->Translate(c.translateX, c.translateY);
            g->SetClipRect(c.clip.mX - c.translateX, c.clip.mY - c.translateY, c.clip.mWidth, c.clip.mHeight);
            g->SetColor(Color(90, 180, 140, 170));
            g->SetTintImages(c.tinted);
            g->SetDrawMode(c.drawMode);
            stretch();
            g->SetDrawMode(0);
            g->SetTintImages(false);
            g->ClearClipRect();
            g->Translate(-c.translateX, -c.translateY);
            return Shown();
        };
        Image* picture = effects->mCloudImage.get();
        const std::vector<std::uint32_t> expected = draw(
            [&] { g->DrawImageStretched(picture, c.dest.mX, c.dest.mY, c.dest.mWidth, c.dest.mHeight); });
        KeptStretch kept;
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(draw([&] { kept.Draw(*g, picture, c.dest); }), expected) << c.name << ", draw " << time;
    }
}

// One kept stretch drawn at places whose shown parts shrink, grow past the first and change height:
// its picture is made again in the memory it holds, or in new memory, and must show each time what
// a fresh smooth stretch shows.
TEST_P(OnScreen, AKeptStretchMovedAboutShowsWhatAFreshStretchShows)
{
    const Rect places[] = {Rect(-40, 10, 300, 200), Rect(-120, 10, 300, 200), Rect(-121, 12, 300, 190),
                           Rect(100, 10, 300, 200), Rect(-5, 10, 300, 230),   Rect(200, 300, 300, 200)};
    Image* picture = effects->mCloudImage.get();
    KeptStretch kept;
    for (const Rect& place : places)
    {
        auto draw = [&](auto stretch) {
            Backdrop();
            g->SetColor(Color(100, 100, 100, 200));
            g->SetTintImages(true);
            stretch();
            g->SetTintImages(false);
            return Shown();
        };
        const std::vector<std::uint32_t> expected =
            draw([&] { g->DrawImageStretched(picture, place.mX, place.mY, place.mWidth, place.mHeight); });
        EXPECT_EQ(draw([&] { kept.Draw(*g, picture, place); }), expected) << place.mX << " " << place.mY;
    }
}

TEST_P(OnScreen, TheCloudBandShowsWhatTwoSmoothStretchesShowWhileItMoves)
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

TEST_P(OnScreen, ANewCloudPictureIsStretchedAgain)
{
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
    effects->mCloudImage = CloudPicture(1);
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
    // The same picture with changed pixels.
    auto* cloud = static_cast<MemoryImage*>(effects->mCloudImage.get());
    FillImage(*cloud, 0, 0, 64, 40, 0xC0FF0000);
    EXPECT_EQ(Rain(10, 2), StreaksAndTwoStretches(10, 2));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OnScreen, ::testing::ValuesIn(DisplayTest::kLayouts));

} // namespace
