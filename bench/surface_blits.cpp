// Composes the 1280 x 800 sprite frame (64 soft-edged sprites of 256 x 256 on an opaque
// background) into a display image held in an 8-8-8 surface, through the surface writers, and
// into a memory image, through MemoryImage::Blit, in the same run: untinted, tinted and additive.
// Mpixel/s counts sprite pixels per second; the ratio is the surface's over the memory image's.
#include "Color.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "DrawMode.h"
#include "HeadlessWindowSystem.h"
#include "MemoryImage.h"
#include "TeskAppBase.h"

#include "PeerReporter.h"
#include "SpriteFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using Tesk::Color;
using Tesk::Rect;

using namespace SpriteFrame;

namespace
{

// BM_Surface and BM_Memory draw the same sprites at the same places with the same colour and mode,
// and differ in the kind of image they draw into. Each prepares its pictures before the timed
// loop, so the rates cover the blits, plus one lock and unlock per frame for the surface. The
// argument names of the registrations become part of the benchmark names, and main looks the
// results up by those strings, so the two have to agree. BM_Surface also installs a process-wide
// window system, which it takes out again before it returns.
constexpr int kRepetitions = 9;

// One iteration is one whole frame: 64 sprites of 256 x 256 make 4,194,304 pixels, about four
// times the 1,024,000 of the frame itself, because sprite pixels are counted and not frame pixels.
void CountPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSprites) * kSprite * kSprite);
}

// The untinted case still passes a colour, white, so both cases make the same Blit call and differ
// only in its value.
const Color& ColorOf(int tinted)
{
    return tinted != 0 ? kTint : Color::White;
}

// range(0): draw mode, range(1): tinted.
void BM_Surface(benchmark::State& state)
{
    Platform::ResetDisplaySettings();
    Platform::HeadlessWindowSystem windows(nullptr, kFrameWidth, kFrameHeight);
    Platform::SetWindowSystem(&windows);
    {
        // The inner block ends the life of the images and the app while the window system is still
        // installed; it is taken out only after the block.
        Tesk::TeskAppBase app;
        app.mWidth = kFrameWidth;
        app.mHeight = kFrameHeight;
        HWND window = windows.CreateAppWindow("bench", 0, 0, kFrameWidth, kFrameHeight, true, nullptr);
        auto* display = new Tesk::DDInterface(&app);
        app.mDDInterface = display;
        if (display->Init(window, true) != Tesk::RESULT_OK)
            state.SkipWithError("display set-up failed");
        const std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
        const std::vector<std::uint32_t> backgroundPixels =
            Pixels(kFrameWidth, kFrameHeight, BackgroundPixel);
        Tesk::MemoryImage sprite(&app);
        sprite.SetBits(spritePixels.data(), kSprite, kSprite, true);
        Tesk::DDImage frame(display);
        frame.SetBits(backgroundPixels.data(), kFrameWidth, kFrameHeight, true);
        if (!frame.GenerateSurface())
            state.SkipWithError("no surface");
        // This has to come after GenerateSurface, which needs the background bits set above; from
        // here on the surface is what holds the picture.
        frame.DeleteMemoryCopies();
        const std::vector<Placement> places = Placements();
        const Rect all(0, 0, kSprite, kSprite);
        const Color& color = ColorOf(static_cast<int>(state.range(1)));
        const int drawMode = static_cast<int>(state.range(0));
        for (auto _ : state)
        {
            // The frame stays locked while it is drawn, as the widget manager keeps the screen.
            frame.LockSurface();
            // The background is not restored between iterations, so each frame is drawn over the
            // last one. BM_Memory does the same, which keeps the two comparable and the refill out
            // of the timing.
            for (const Placement& p : places)
                frame.Blit(&sprite, p.x, p.y, &all, &color, drawMode);
            frame.UnlockSurface();
            benchmark::DoNotOptimize(frame.mSurface->Pixels());
        }
        CountPixels(state);
    }
    // The window system is a local object, so the global pointer to it must be cleared before this
    // function returns.
    Platform::SetWindowSystem(nullptr);
    Platform::ResetDisplaySettings();
}

void BM_Memory(benchmark::State& state)
{
    const std::vector<std::uint32_t> spritePixels = Pixels(kSprite, kSprite, SpritePixel);
    const std::vector<std::uint32_t> backgroundPixels = Pixels(kFrameWidth, kFrameHeight, BackgroundPixel);
    Tesk::MemoryImage sprite(nullptr);
    sprite.SetBits(spritePixels.data(), kSprite, kSprite, true);
    Tesk::MemoryImage frame(nullptr);
    frame.SetBits(backgroundPixels.data(), kFrameWidth, kFrameHeight, true);
    const std::vector<Placement> places = Placements();
    const Rect all(0, 0, kSprite, kSprite);
    const Color& color = ColorOf(static_cast<int>(state.range(1)));
    const int drawMode = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (const Placement& p : places)
            frame.Blit(&sprite, p.x, p.y, &all, &color, drawMode);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    CountPixels(state);
}

// Tinted additive drawing (mode 1, tinted 1) is not measured. BM_Memory must register the same
// cases, since a pair with one side absent has no ratio.
BENCHMARK(BM_Surface)
    ->ArgNames({"mode", "tinted"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Repetitions(kRepetitions);
BENCHMARK(BM_Memory)
    ->ArgNames({"mode", "tinted"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Repetitions(kRepetitions);

// The args string is the tail of the benchmark name, such as mode:0/tinted:1. Nothing is printed
// unless both rates are above zero, which also keeps the division valid; 500 against 400 Mpixel/s
// prints a ratio of 1.25.
void PrintPair(const PeerReporter& reporter, const char* label, const std::string& args)
{
    const double surface = reporter.Find("BM_Surface/" + args).bestRate / 1e6;
    const double memory = reporter.Find("BM_Memory/" + args).bestRate / 1e6;
    if (surface > 0 && memory > 0)
        std::printf("%-10s surface %8.1f Mpixel/s  memory %8.1f Mpixel/s  ratio %.2f\n", label, surface,
                    memory, surface / memory);
}

} // namespace

int main(int argc, char** argv)
{
    PeerReporter reporter;
    RunInterleaved(argc, argv, reporter);
    std::printf("best of %d repetitions each, 8-8-8 surface against memory image:\n", kRepetitions);
    PrintPair(reporter, "untinted", "mode:0/tinted:0");
    PrintPair(reporter, "tinted", "mode:0/tinted:1");
    PrintPair(reporter, "additive", "mode:1/tinted:0");
    benchmark::Shutdown();
    return 0;
}
