// Five seconds of a rainy scene (a wet wall with glints, a water band, a drip, area dust, crumbling
// stucco, rain streaks and clouds) at 20 frames per second, in 2D and 3D, written as PNG files to
// the build's test-output folder: effect_system_rain_2d.png and effect_system_rain_3d.png.
#include "ClassicRandom.h"
#include "EffectFixtures.h"
#include "EffectSystemFixtures.h"
#include "StoredPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

using namespace Tesk;
using EffectTest::EffectRig;
using EffectTest::FillImage;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

std::uint32_t Argb(int a, int r, int g, int b)
{
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A soft round spot: full in the middle, clear at the edge.
std::unique_ptr<MemoryImage> Spot(int width, int height, int r, int g, int b)
{
    auto image = MakeImage(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double dx = (x + 0.5) / width * 2 - 1;
            const double dy = (y + 0.5) / height * 2 - 1;
            const double k = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
            FillImage(*image, x, y, 1, 1, Argb(static_cast<int>(k * 255), r, g, b));
        }
    return image;
}

// A strip of frames side by side, each a spot of its own size.
std::unique_ptr<MemoryImage> SpotStrip(int frames, int side, bool growing)
{
    auto strip = MakeImage(frames * side, side, 0);
    for (int f = 0; f < frames; ++f)
    {
        const int size = growing ? side * (f + 1) / frames : side;
        auto spot = Spot(std::max(size, 1), std::max(size, 1), 200, 220, 255);
        const int at = f * side + (side - size) / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                FillImage(*strip, at + x, (side - size) / 2 + y, 1, 1, spot->GetBits()[y * size + x]);
    }
    return strip;
}

// Plaster frames: a slab that breaks into ever fewer pieces.
std::unique_ptr<MemoryImage> StuccoFrames()
{
    auto image = MakeImage(858, 450, 0);
    for (int k = 0; k < 22; ++k)
    {
        const int x0 = k % 11 * 78;
        const int y0 = k / 11 * 225;
        for (int piece = 0; piece < 22 - k; ++piece)
            FillImage(*image, x0 + piece * 37 % 70, y0 + piece * 53 % 200 + k * 1, 8, 16, 0xFFE0D8C0);
    }
    return image;
}

void GivePictures(EffectSystem& effects)
{
    effects.mSmokeImage = Spot(32, 32, 255, 255, 255);
    effects.mCloudImage = Spot(256, 64, 255, 255, 255);
    effects.mDustImage = Spot(8, 8, 255, 255, 255);
    effects.mWaterImage = Spot(3, 12, 180, 200, 255);
    effects.mSmokeSmallImage = Spot(16, 16, 220, 220, 220);
    for (int i = 0; i < 6; ++i)
        effects.mRaindropImages[i] = Spot(12 - i * 2, 12 - i * 2, 255, 255, 255);
    effects.mDropImage = Spot(4, 8, 200, 220, 255);
    effects.mDropStartImage = SpotStrip(3, 10, true);
    effects.mDropSplashImage = SpotStrip(12, 16, true);
    effects.mStuccoImage = StuccoFrames();
}

// The sheet: the wall (rows 0-559), the water (560-799), then the drip, the dust mask and the
// stucco frame below.
std::unique_ptr<MemoryImage> RainySheet()
{
    auto sheet = MakeImage(kWidth, 1000, 0);
    for (int y = 0; y < 560; ++y)
        FillImage(*sheet, 0, y, kWidth, 1, Argb(255, 70 + y / 10, 60 + y / 12, 50 + y / 14));
    for (int brick = 0; brick < 60; ++brick)
        FillImage(*sheet, brick % 10 * 128 + (brick / 10 % 2) * 64, brick / 10 * 90 + 10, 120, 80,
                  Argb(255, 120 + brick % 7 * 8, 90 + brick % 5 * 6, 70));
    for (int y = 560; y < 800; ++y)
        FillImage(*sheet, 0, y, kWidth, 1, Argb(200, 30, 60 + (y - 560) / 4, 110 + (y - 560) / 3));
    FillImage(*sheet, 0, 800, 8, 200, Argb(255, 90, 90, 100));
    for (int y = 800; y < 1000; ++y)
        FillImage(*sheet, 100, y, 400, 1, Argb((y - 800) % 40 < 20 ? 255 : 0, 230, 210, 160));
    FillImage(*sheet, 600, 800, 40, 120, Argb(255, 200, 190, 170));
    return sheet;
}

std::vector<std::uint32_t> RenderRainyScene(bool is3D, bool withEffects)
{
    EffectRig rig(is3D, kWidth, kHeight);
    GivePictures(*rig.effects);
    auto scene = MakeScene({{"WALL", {0, 0, kWidth, 560}, 640, 280},
                            {"EFFECT_WATER", {0, 560, kWidth, 800}, 640, 680},
                            {"EFFECT_DROP", {0, 800, 8, 1000}, 900, 300},
                            {"EFFECT_AREADUST", {100, 800, 500, 1000}, 300, 350},
                            {"EFFECT_STUCCO", {600, 800, 640, 920}, 1100, 200}},
                           rig.app.get());
    scene->mImagesPending = 0;
    scene->mSheet = RainySheet();
    if (withEffects)
        scene->mEffects = rig.effects.get();
    scene->mRain = 1;
    scene->mObjects[0]->mZLayer = 1;
    // The plaster falls after 3.5 seconds and is seen crumbling at the end.
    scene->mObjects[4]->mSparklePhase = 3.5f;
    auto canvas = MakeImage(kWidth, kHeight, 0xFF000000);
    Graphics g(canvas.get());
    g.mIs3D = is3D;
    SeedClassicRand(1);
    constexpr float kFrameTicks = 5;
    for (int frame = 1; frame <= 100; ++frame)
    {
        scene->mTime = static_cast<float>(frame) * kFrameTicks * 0.01f;
        scene->Update(kFrameTicks);
        rig.effects->Update(kFrameTicks, false);
        FillImage(*canvas, 0, 0, kWidth, kHeight, 0xFF000000);
        scene->Draw(&g, 0);
        scene->Draw(&g, 1);
        if (withEffects)
            rig.effects->DrawRain(&g, scene->mLayerOffsets[0], scene->mRain, scene->mTime, true);
    }
    const std::uint32_t* bits = canvas->GetBits();
    return std::vector<std::uint32_t>(bits, bits + kWidth * kHeight);
}

int CountDifferent(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

TEST(EffectSystemRender, FiveSecondsOfARainySceneIn2DAnd3D)
{
    const std::vector<std::uint32_t> dry = RenderRainyScene(false, false);
    const std::vector<std::uint32_t> flat = RenderRainyScene(false, true);
    const std::vector<std::uint32_t> deep = RenderRainyScene(true, true);
    const std::string folder = TESK_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(TeskTest::WritePngFile(folder + "/effect_system_rain_2d.png", flat, kWidth, kHeight));
    EXPECT_TRUE(TeskTest::WritePngFile(folder + "/effect_system_rain_3d.png", deep, kWidth, kHeight));
    // Streaks, the cloud band, glints, the drop and the plaster change much of the picture.
    EXPECT_GT(CountDifferent(dry, flat), kWidth * kHeight / 10);
    // 3D doubles the streaks, adds dust motes and puts cloud puffs in place of the band.
    EXPECT_GT(CountDifferent(flat, deep), kWidth * kHeight / 10);
}

} // namespace
