// Composes a 1280 x 800 frame: an opaque background and 64 sprites of 256 x 256 with soft alpha
// edges, drawn untinted (also into a frame flagged as having alpha, and into a translucent one),
// tinted, additive and multiply
// through MemoryImage::Blit, beside pixman composing the same frame on a8r8g8b8 (OVER and ADD,
// each also through a solid component-alpha tint mask, and MULTIPLY).
// Mpixel/s counts sprite pixels per second; the ratio is ours over pixman's.
// TESK_SIMD=sse2, avx2 or avx512 limits our kernels to that level (at most what the processor
// runs); the widest the processor runs is the default.
#include "Color.h"
#include "DrawMode.h"
#include "MemoryImage.h"
#include "SimdLevel.h"

#include "PeerReporter.h"
#include "SpriteFrame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::MemoryImage;
using Tesk::Rect;

using namespace SpriteFrame;

namespace
{

// The machine is shared: each figure is the best of several interleaved repetitions.
constexpr int kRepetitions = 9;

// A frame with alpha everywhere between 0 and 255, as drawn off-screen into a fresh image.
std::uint32_t TranslucentPixel(int x, int y)
{
    return static_cast<std::uint32_t>((x + 3 * y) & 0xFF) << 24 | (BackgroundPixel(x, y) & 0xFFFFFF);
}

std::uint32_t Premultiply(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    return a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 |
           (p & 0xFF) * a / 255;
}

void CountPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSprites) * kSprite * kSprite);
}

void ComposeTesk(benchmark::State& state, int drawMode, const Color& color, bool frameHasAlpha = false,
                 std::uint32_t (*framePixel)(int, int) = BackgroundPixel)
{
    const std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
    const std::vector<std::uint32_t> backgroundPixels = Pixels(kFrameWidth, kFrameHeight, framePixel);
    MemoryImage sprite(nullptr);
    sprite.SetBits(spritePixels.data(), kSprite, kSprite, true);
    MemoryImage frame(nullptr);
    frame.SetBits(backgroundPixels.data(), kFrameWidth, kFrameHeight, true);
    // A frame flagged as having alpha (as a freshly made image is) takes the general blend.
    if (frameHasAlpha)
        frame.ForceAlphaFlags(true, true);
    const std::vector<Placement> places = Placements();
    const Rect all(0, 0, kSprite, kSprite);
    // A translucent frame starts each round afresh, or the sprites would make it opaque.
    const bool restart = framePixel == TranslucentPixel;
    for (auto _ : state)
    {
        if (restart)
        {
            state.PauseTiming();
            std::copy(backgroundPixels.begin(), backgroundPixels.end(), frame.GetBits());
            state.ResumeTiming();
        }
        for (const Placement& p : places)
            frame.Blit(&sprite, p.x, p.y, &all, &color, drawMode);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    CountPixels(state);
}

void ComposePixman(benchmark::State& state, pixman_op_t op, bool tinted,
                   std::uint32_t (*framePixel)(int, int) = BackgroundPixel)
{
    std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
    for (std::uint32_t& p : spritePixels)
        p = Premultiply(p);
    std::vector<std::uint32_t> framePixels = Pixels(kFrameWidth, kFrameHeight, framePixel);
    for (std::uint32_t& p : framePixels)
        p = Premultiply(p);
    pixman_image_t* sprite =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spritePixels.data(), kSprite * 4);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight,
                                                     framePixels.data(), kFrameWidth * 4);
    pixman_image_t* mask = nullptr;
    if (tinted)
    {
        const pixman_color_t tint = {
            static_cast<std::uint16_t>(kTint.mRed * 257), static_cast<std::uint16_t>(kTint.mGreen * 257),
            static_cast<std::uint16_t>(kTint.mBlue * 257), static_cast<std::uint16_t>(kTint.mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(mask, 1);
    }
    const std::vector<Placement> places = Placements();
    const std::vector<std::uint32_t> startPixels = framePixels;
    const bool restart = framePixel == TranslucentPixel;
    for (auto _ : state)
    {
        if (restart)
        {
            state.PauseTiming();
            std::copy(startPixels.begin(), startPixels.end(), framePixels.begin());
            state.ResumeTiming();
        }
        for (const Placement& p : places)
            pixman_image_composite32(op, sprite, mask, frame, 0, 0, 0, 0, p.x, p.y, kSprite, kSprite);
        benchmark::DoNotOptimize(framePixels.data());
    }
    CountPixels(state);
    if (mask != nullptr)
        pixman_image_unref(mask);
    pixman_image_unref(frame);
    pixman_image_unref(sprite);
}

void BM_TeskUntinted(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_NORMAL, Color::White);
}
void BM_TeskUntintedOverAlphaFrame(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_NORMAL, Color::White, true);
}
void BM_PixmanOver(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_OVER, false);
}
void BM_TeskUntintedOverTranslucentFrame(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_NORMAL, Color::White, true, TranslucentPixel);
}
void BM_PixmanOverTranslucentFrame(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_OVER, false, TranslucentPixel);
}
void BM_TeskTinted(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_NORMAL, kTint);
}
void BM_PixmanOverTinted(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_OVER, true);
}
void BM_TeskAdditive(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_ADDITIVE, Color::White);
}
void BM_TeskAdditiveTinted(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_ADDITIVE, kTint);
}
void BM_PixmanAdd(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_ADD, false);
}
void BM_PixmanAddTinted(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_ADD, true);
}
void BM_TeskMultiply(benchmark::State& state)
{
    ComposeTesk(state, Tesk::DRAWMODE_MULTIPLY, Color::White);
}
void BM_PixmanMultiply(benchmark::State& state)
{
    ComposePixman(state, PIXMAN_OP_MULTIPLY, false);
}

BENCHMARK(BM_TeskUntinted)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskUntintedOverAlphaFrame)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanOver)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskUntintedOverTranslucentFrame)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanOverTranslucentFrame)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskTinted)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanOverTinted)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskAdditive)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskAdditiveTinted)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanAdd)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanAddTinted)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_TeskMultiply)->Repetitions(kRepetitions)->MinTime(0.1);
BENCHMARK(BM_PixmanMultiply)->Repetitions(kRepetitions)->MinTime(0.1);

// Best single repetitions: the figure least disturbed by other work on the machine.
void PrintPair(const PeerReporter& reporter, const char* label, const std::string& ours,
               const std::string& peer)
{
    const double a = reporter.Find(ours).bestRate / 1e6, b = reporter.Find(peer).bestRate / 1e6;
    if (a > 0 && b > 0)
        std::printf("%-38s tesk %8.1f Mpixel/s  pixman %8.1f Mpixel/s  ratio %.2f\n", label, a, b, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    PeerReporter reporter;
    RunInterleaved(argc, argv, reporter);
    std::printf("best of %d repetitions each, kernels at SIMD level %s:\n", kRepetitions,
                Platform::SimdLevelName(Platform::ActiveSimdLevel()));
    PrintPair(reporter, "untinted vs OVER", "BM_TeskUntinted", "BM_PixmanOver");
    PrintPair(reporter, "tinted vs OVER with tint mask", "BM_TeskTinted", "BM_PixmanOverTinted");
    PrintPair(reporter, "additive vs ADD", "BM_TeskAdditive", "BM_PixmanAdd");
    PrintPair(reporter, "untinted into alpha frame vs OVER", "BM_TeskUntintedOverAlphaFrame",
              "BM_PixmanOver");
    PrintPair(reporter, "untinted into translucent vs OVER", "BM_TeskUntintedOverTranslucentFrame",
              "BM_PixmanOverTranslucentFrame");
    PrintPair(reporter, "additive tinted vs ADD with tint mask", "BM_TeskAdditiveTinted",
              "BM_PixmanAddTinted");
    PrintPair(reporter, "multiply vs MULTIPLY", "BM_TeskMultiply", "BM_PixmanMultiply");
    benchmark::Shutdown();
    return 0;
}
