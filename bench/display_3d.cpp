// The 1280 x 800 sprite frame (an opaque background and 64 sprites of 256 x 256 with soft alpha
// edges) drawn through the 3D path (the software device on the display's draw surface) and
// through the 2D path (MemoryImage blits into the frame), untinted, tinted, additive and rotated.
// The ratio is 2D time over 3D time: above 1, the 3D path is the faster.
#include "Color.h"
#include "DrawMode.h"
#include "MemoryImage.h"
#include "Rect.h"

#include "Display3DScreen.h"
#include "PeerReporter.h"
#include "SpriteFrame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::MemoryImage;
using Tesk::Rect;

namespace
{

using namespace SpriteFrame;

// Draws the same frame through two paths and compares their best rates. Frame3D and Frame2D each
// take a Kind as their argument, lay down the background, then place every sprite in the same
// order with the same colour, mode or angle. Both report sprite pixels a second through
// CountPixels. The main function finds the paired results by name and turns the rates back into
// milliseconds a frame.
constexpr int kRepetitions = 7;

// The values serve as benchmark arguments, as the number in each result's name and as indexes into
// the printed names, so they must stay consecutive from 0 and in the order of that list.
enum Kind
{
    UNTINTED,
    TINTED,
    ADDITIVE,
    ROTATED,
};

struct Pictures
{
    explicit Pictures(Tesk::TeskAppBase* owner) : sprite(owner), background(owner)
    {
        const std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
        const std::vector<std::uint32_t> backgroundPixels =
            Pixels(kFrameWidth, kFrameHeight, BackgroundPixel);
        sprite.SetBits(spritePixels.data(), kSprite, kSprite, true);
        background.SetBits(backgroundPixels.data(), kFrameWidth, kFrameHeight, true);
    }
    MemoryImage sprite;
    MemoryImage background;
};

int ModeOf(Kind kind)
{
    return kind == ADDITIVE ? Tesk::DRAWMODE_ADDITIVE : Tesk::DRAWMODE_NORMAL;
}

// Returns a reference because the draw calls take the colour's address.
const Color& ColorOf(Kind kind)
{
    return kind == TINTED ? kTint : Color::White;
}

// Counts 64 x 256 x 256 = 4194304 pixels a frame and leaves the background out. The printout
// divides the same product by the rate, so the two must change together.
void CountPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * 64 * kSprite * kSprite);
}

void Frame3D(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    Display3DScreen screen(kFrameWidth, kFrameHeight);
    // Declared after the screen, so the pictures are destroyed before the app they were given.
    Pictures pictures(&screen.app);
    Tesk::D3DInterface* d3d = screen.display->mD3DInterface;
    const Rect sprite(0, 0, kSprite, kSprite);
    const Rect whole(0, 0, kFrameWidth, kFrameHeight);
    const std::vector<Placement> places = Placements();
    for (auto _ : state)
    {
        d3d->Blt(&pictures.background, 0, 0, &whole, &Color::White, Tesk::DRAWMODE_NORMAL, false);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            const Placement& p = places[i];
            // The angle grows by 0.1 a sprite, from 0 for the first to 6.3 for the 64th, about the
            // sprite's middle. The rectangles go in a different order from the 2D call: whole
            // before the colour here, sprite last.
            if (kind == ROTATED)
                d3d->BltRotated(&pictures.sprite, static_cast<float>(p.x), static_cast<float>(p.y), &whole,
                                &Color::White, Tesk::DRAWMODE_NORMAL, 0.1 * static_cast<double>(i),
                                kSprite / 2.0f, kSprite / 2.0f, &sprite);
            else
                d3d->Blt(&pictures.sprite, static_cast<float>(p.x), static_cast<float>(p.y), &sprite,
                         &ColorOf(kind), ModeOf(kind), false);
        }
        // Inside the timed loop, so the work done by the flush counts towards its own frame.
        d3d->Flush();
    }
    CountPixels(state);
}

void Frame2D(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    Pictures pictures(nullptr);
    MemoryImage frame(nullptr);
    // One frame is created before the timing and drawn over in each iteration, so its allocation
    // is not measured.
    frame.Create(kFrameWidth, kFrameHeight);
    const Rect sprite(0, 0, kSprite, kSprite);
    const Rect whole(0, 0, kFrameWidth, kFrameHeight);
    const std::vector<Placement> places = Placements();
    for (auto _ : state)
    {
        frame.Blit(&pictures.background, 0, 0, &whole, &Color::White, Tesk::DRAWMODE_NORMAL);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            const Placement& p = places[i];
            if (kind == ROTATED)
                frame.BlitRotated(&pictures.sprite, static_cast<float>(p.x), static_cast<float>(p.y), &sprite,
                                  &whole, &Color::White, Tesk::DRAWMODE_NORMAL, 0.1 * static_cast<double>(i),
                                  kSprite / 2.0f, kSprite / 2.0f);
            else
                frame.Blit(&pictures.sprite, p.x, p.y, &sprite, &ColorOf(kind), ModeOf(kind));
        }
        benchmark::DoNotOptimize(frame.GetBits());
    }
    CountPixels(state);
}

// The name and argument name produce results such as Frame3D/kind:2, which main rebuilds to look
// them up. DenseRange includes its upper end, so ROTATED runs too.
BENCHMARK(Frame3D)
    ->Name("Frame3D")
    ->ArgName("kind")
    ->DenseRange(UNTINTED, ROTATED)
    ->Repetitions(kRepetitions);
BENCHMARK(Frame2D)
    ->Name("Frame2D")
    ->ArgName("kind")
    ->DenseRange(UNTINTED, ROTATED)
    ->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the pairs alternate, so a change of load hits both sides alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, so a flag given on the command line is parsed later and
    // can override it. The array must outlive Initialize, as args holds only a pointer to it.
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("best of %d repetitions, 1280 x 800 frame with 64 sprites of 256 x 256:\n", kRepetitions);
    const char* names[] = {"untinted", "tinted", "additive", "rotated"};
    for (int kind = UNTINTED; kind <= ROTATED; ++kind)
    {
        const std::string suffix = "/kind:" + std::to_string(kind);
        const double a = reporter.Find("Frame3D" + suffix).bestRate;
        const double b = reporter.Find("Frame2D" + suffix).bestRate;
        // Prints a pair only when both rates are positive, which also keeps the divisions from
        // meeting zero. Time is the inverse of rate, so 2D time over 3D time is a / b: 2 billion
        // pixels a second in 3D against 1 billion in 2D prints 2.10 ms, 4.19 ms and 2.00.
        if (a > 0 && b > 0)
            std::printf("%-9s 3D %7.2f ms  2D %7.2f ms  2D/3D %.2f\n", names[kind],
                        64.0 * kSprite * kSprite / a * 1e3, 64.0 * kSprite * kSprite / b * 1e3, a / b);
    }
    benchmark::Shutdown();
    return 0;
}
