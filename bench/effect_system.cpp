// The effect system's frame at 1280 x 800 with rain 1 and clouds, and its glint, dust and drip
// pools kept full: Update, DrawRain and the pool draws of every key, in 2D and 3D. Printed:
// ms_per_frame (goal under 2 in 2D). In 3D also puff_ms, the 20 cloud puffs (40 textured
// triangles in one call) alone, pixman_ms, pixman compositing the same 20 turned squares with a
// bilinear transform, and peer_ratio = puff_ms / pixman_ms (goal at most 1.5); in 2D these three
// are NaN. CPU time.
#include "DDInterface.h"
#include "EffectSystem.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "TeskAppBase.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <numbers>

using namespace Tesk;

namespace
{

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kKeys = 10;
const float kOffsets[4] = {0, 0, 0, 0};

class Display : public DDInterface
{
public:
    Display(TeskAppBase* app, bool is3D) : DDInterface(app) { mIs3D = is3D; }
    void DeleteImageTexture(MemoryImage*) override {}
};

// A soft round spot, as the smoke, cloud and raindrop pictures are.
std::unique_ptr<MemoryImage> Spot(int width, int height)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double dx = (x + 0.5) / width * 2 - 1;
            const double dy = (y + 0.5) / height * 2 - 1;
            const auto a = static_cast<std::uint32_t>(255 * std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy)));
            bits[y * width + x] = a << 24 | 0xFFFFFFu;
        }
    image->NotifyBitsChanged();
    return image;
}

std::unique_ptr<MemoryImage> Canvas()
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(kScreenWidth, kScreenHeight);
    std::fill_n(image->GetBits(), kScreenWidth * kScreenHeight, 0xFF304050u);
    image->NotifyBitsChanged();
    return image;
}

void GivePictures(EffectSystem& effects)
{
    effects.mSmokeImage = Spot(32, 32);
    effects.mCloudImage = Spot(256, 64);
    for (auto& raindrop : effects.mRaindropImages)
        raindrop = Spot(10, 10);
    effects.mDropImage = Spot(4, 8);
    effects.mDropStartImage = Spot(30, 10);
    effects.mDropSplashImage = Spot(192, 16);
}

// Every free glint and mote taken again, every key with its drip source.
void FillPools(EffectSystem& effects, int frame)
{
    for (int i = 0; effects.mFreeGlints > 0; ++i)
        effects.SpawnGlint((i * 97 + frame * 13) % kScreenWidth, (i * 61) % kScreenHeight, i % kKeys,
                           0xC0A0B0C0u);
    for (int i = 0; effects.mFreeDust > 0; ++i)
        effects.SpawnDust((i * 53 + frame) % kScreenWidth, (i * 31) % kScreenHeight, i % kKeys, 230, 210, 160,
                          200);
    for (int key = 0; key < kKeys; ++key)
        effects.AddDripSource(key, 100 + key * 110, 100, 500 + key * 20, 0);
}

double CpuMs(std::clock_t ticks)
{
    return 1000.0 * static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

void DrawFrame(EffectSystem& effects, Graphics& g, float time)
{
    effects.Update(1, false);
    effects.DrawRain(&g, 0, 1, time, true);
    for (int key = 0; key < kKeys; ++key)
    {
        effects.DrawGlints(&g, key, kOffsets, 1, 1);
        effects.DrawDust(&g, key, 0, kOffsets);
        effects.DrawDrips(&g, key, kOffsets);
    }
}

// The puffs alone: DrawRain with clouds less the streaks of DrawRain without.
double PuffMs(EffectSystem& effects, Graphics& g)
{
    constexpr int kRuns = 50;
    std::clock_t start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        effects.DrawRain(&g, 0, 1, 0, true);
    const std::clock_t both = std::clock() - start;
    start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        effects.DrawRain(&g, 0, 1, 0, false);
    const std::clock_t streaks = std::clock() - start;
    return std::max(0.0, CpuMs(both - streaks) / kRuns);
}

pixman_fixed_t Fixed(double value)
{
    return pixman_double_to_fixed(value);
}

// pixman: each puff's square of the smoke picture, turned and scaled by a bilinear transform,
// composited through a solid mask of the puffs' alpha over the bounding box of the square.
double PixmanPuffMs(EffectSystem& effects, MemoryImage& canvas)
{
    auto& smoke = dynamic_cast<MemoryImage&>(*effects.mSmokeImage);
    const int side = smoke.GetWidth();
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, smoke.GetBits(), side * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight,
                                                   canvas.GetBits(), kScreenWidth * 4);
    const pixman_color_t maskColour = {0, 0, 0, static_cast<std::uint16_t>(70 * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&maskColour);
    auto draw = [&] {
        for (const CloudPuff& puff : effects.mCloudPuffs)
        {
            const double s = puff.mSize;
            const double cx = std::fmod(puff.mX + s / 2, kScreenWidth + 2 * s) - s / 2;
            const double cy = puff.mY;
            const double theta = puff.mRotation * std::numbers::pi / 180;
            const double c = std::cos(theta);
            const double sn = std::sin(theta);
            const double k = side / s;
            pixman_transform_t transform = {
                {{Fixed(c * k), Fixed(-sn * k), Fixed(-(c * cx - sn * cy) * k + side / 2.0)},
                 {Fixed(sn * k), Fixed(c * k), Fixed(-(sn * cx + c * cy) * k + side / 2.0)},
                 {0, 0, pixman_fixed_1}}};
            pixman_image_set_transform(src, &transform);
            const double reach = s / 2 * (std::fabs(c) + std::fabs(sn));
            const int x0 = std::max(0, static_cast<int>(cx - reach));
            const int y0 = std::max(0, static_cast<int>(cy - reach));
            const int x1 = std::min(kScreenWidth, static_cast<int>(cx + reach) + 1);
            const int y1 = std::min(kScreenHeight, static_cast<int>(cy + reach) + 1);
            if (x1 > x0 && y1 > y0)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0,
                                         y1 - y0);
        }
    };
    draw();
    constexpr int kRuns = 50;
    std::clock_t start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        draw();
    const double ms = CpuMs(std::clock() - start) / kRuns;
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return ms;
}

void RunFrames(benchmark::State& state, bool display3D)
{
    TeskAppBase app;
    app.mWidth = kScreenWidth;
    app.mHeight = kScreenHeight;
    app.mDDInterface = new Display(&app, display3D);
    EffectSystem effects(app);
    GivePictures(effects);
    std::unique_ptr<MemoryImage> canvas = Canvas();
    Graphics g(canvas.get());
    g.mIs3D = display3D;

    std::clock_t total = 0;
    int frame = 0;
    for (auto _ : state)
    {
        FillPools(effects, frame);
        const float time = 0.01f * static_cast<float>(frame++);
        std::clock_t start = std::clock();
        DrawFrame(effects, g, time);
        total += std::clock() - start;
        benchmark::DoNotOptimize(canvas->GetBits());
    }
    state.counters["ms_per_frame"] = CpuMs(total) / static_cast<double>(state.iterations());
    if (!display3D)
        return;
    const double puffs = PuffMs(effects, g);
    const double peer = PixmanPuffMs(effects, *canvas);
    state.counters["puff_ms"] = puffs;
    state.counters["pixman_ms"] = peer;
    state.counters["peer_ratio"] = puffs / peer;
}

void BM_EffectSystem2D(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_EffectSystem2D)->Unit(benchmark::kMillisecond);

void BM_EffectSystem3D(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_EffectSystem3D)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv, {"ms_per_frame", "puff_ms", "pixman_ms", "peer_ratio"});
    benchmark::Shutdown();
    return 0;
}
